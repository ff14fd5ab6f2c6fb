// The page's service worker: keeps the files of one build of the page in a
// cache named after that build, so the game starts and plays without the
// network. The build writes PAGINA (the page's file) and ARCHIVOS (every file
// the page loads, with its SHA-256 for the browser to check) above this
// comment (src/plataforma/web/servicio.py); a new build is a new worker.
// aplicacion.js registers it and offers the new version when one is waiting.
'use strict';

const CACHE = 'tumbleon-' + VERSION;
const ALCANCE = new URL('./', self.location).pathname;

// First visit, or a new build: every file of this build, each checked
// against its hash, or no cache at all (the worker is then dropped and the
// next visit tries again). Revalidated with the server, so what the page has
// just loaded is not sent again; a file that does not match (the browser's
// copy is of another build that the server's date did not tell apart) is
// fetched once more whole.
const traer = (nombre, modo) => fetch(new Request(nombre, { cache: modo, integrity: ARCHIVOS[nombre] }));
// A host may redirect a file (index.html to its folder, say). The browser
// refuses a redirected response for a navigation, so the cache keeps the
// file's own bytes and headers, as a plain response.
const sinRedireccion = async (respuesta) => (!respuesta.redirected ? respuesta : new Response(await respuesta.blob(),
  { status: respuesta.status, statusText: respuesta.statusText, headers: respuesta.headers }));
// The page, when the browser already holds it as the folder's own address
// (the player opened the folder, as most do): that copy, if it is this
// build's (its hash checked), so the page is not downloaded a second time
// under its name. Nothing is asked of the network; otherwise, or for any
// other file, null.
const paginaGuardada = (nombre) => nombre !== PAGINA ? Promise.resolve(null)
  : fetch(new Request(ALCANCE, { cache: 'only-if-cached', mode: 'same-origin', integrity: ARCHIVOS[PAGINA] }))
    .then(async (r) => r.ok ? new Response(await r.blob(), { status: r.status, statusText: r.statusText, headers: r.headers }) : null)
    .catch(() => null);
self.addEventListener('install', (evento) => {
  evento.waitUntil(caches.open(CACHE).then((cache) => Promise.all(Object.keys(ARCHIVOS).map(async (nombre) => {
    const guardada = await paginaGuardada(nombre);
    if (guardada) return cache.put(nombre, guardada);
    const respuesta = await traer(nombre, 'no-cache').catch(() => traer(nombre, 'reload'));
    if (!respuesta.ok) throw new Error(`${nombre}: ${respuesta.status}`);
    await cache.put(nombre, await sinRedireccion(respuesta));
  }))).catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

// The page chose the new version ("New version — reload").
self.addEventListener('message', (evento) => {
  if (evento.data === 'activar') self.skipWaiting();
});

// Active: the caches of older builds go.
self.addEventListener('activate', (evento) => {
  evento.waitUntil(caches.keys().then((nombres) => Promise.all(
    nombres.filter((n) => n.startsWith('tumbleon-') && n !== CACHE).map((n) => caches.delete(n)))));
});

// The build's files come from its cache (the folder itself is the page);
// anything else goes to the network as if there were no worker.
self.addEventListener('fetch', (evento) => {
  const url = new URL(evento.request.url);
  if (evento.request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(ALCANCE)) return;
  const nombre = decodeURIComponent(url.pathname.slice(ALCANCE.length)) || PAGINA;
  if (!Object.hasOwn(ARCHIVOS, nombre)) return;
  evento.respondWith(caches.open(CACHE).then((cache) => cache.match(nombre)).then((r) => r || fetch(evento.request)));
});
