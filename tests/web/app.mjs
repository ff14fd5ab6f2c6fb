// The page as an installed app, in headless Chromium: the manifest and its
// icons, the service worker and its cache, a reload with no network that
// still reaches the court and plays, and a new build noticed and taken whole.
// Run on the build served by web.sh (URL), on the folder web.sh --publicar
// wrote (build-web/publicado, served here by `python3 -m http.server`), and
// on a copy of that folder rebuilt with a changed page.
//   node app.mjs URL FUENTES CAPTURAS [--medir]
// --medir also prints what a first visit downloads (a line PRIMERA_VISITA
// and JSON, which bench/web.sh reads).
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import {
  capturas, comprobar, diferencia, esCancha, esperarLienzo, FONDO, fuentes, lanzarNavegador, lienzo, medir,
  personaje1, SUELO, terminar, url, vigilar
} from './comun.mjs';

const construido = join(fuentes, 'build-web');
const publicado = join(construido, 'publicado');
const temporal = mkdtempSync(join(tmpdir(), 'tumbleon-app-'));

// A folder served by `python3 -m http.server` on PUERTO (0: a free one); the
// requests it answered, as [path, status], from its log.
async function servir(carpeta, puerto = 0) {
  const proceso = spawn('python3', ['-u', '-m', 'http.server', String(puerto), '--bind', '127.0.0.1', '--directory', carpeta],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let salida = '', registro = '';
  proceso.stdout.on('data', (d) => { salida += d; });
  proceso.stderr.on('data', (d) => { registro += d; });
  for (let i = 0; i < 100 && !/ port (\d+)/.test(salida); i++) await new Promise((r) => setTimeout(r, 100));
  const elegido = / port (\d+)/.exec(salida);
  if (!elegido) throw new Error(`python3 -m http.server did not start: ${salida}${registro}`);
  return {
    url: `http://127.0.0.1:${elegido[1]}/`,
    puerto: Number(elegido[1]),
    peticiones: () => [...registro.matchAll(/"GET (\S+) HTTP\/[\d.]+" (\d+)/g)].map((m) => [m[1], Number(m[2])]),
    parar: () => new Promise((r) => { proceso.once('exit', r); proceso.kill(); })
  };
}

const listaDe = (carpeta) => readFileSync(join(carpeta, 'publicar.txt'), 'utf8').split('\n').filter(Boolean);
const enCacheDe = (carpeta) => Object.keys(JSON.parse(/const ARCHIVOS = (\{[^}]*\});/.exec(readFileSync(join(carpeta, 'servicio.js'), 'utf8'))[1]));
const versionDe = (carpeta) => /const VERSION = "([0-9a-f]+)"/.exec(readFileSync(join(carpeta, 'servicio.js'), 'utf8'))[1];

// The service worker, once active, and the files of its cache (by path
// below the page's folder).
const estadoDelServicio = (pagina) => pagina.evaluate(async () => {
  const registro = await navigator.serviceWorker.getRegistration();
  const caches_ = {};
  for (const nombre of await caches.keys()) {
    const cache = await caches.open(nombre);
    caches_[nombre] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(new URL('./', location).pathname.length)).sort();
  }
  return {
    activo: registro?.active?.state || null,
    esperando: Boolean(registro?.waiting),
    controlada: Boolean(navigator.serviceWorker.controller),
    caches: caches_
  };
});
async function esperarActivo(pagina) {
  for (let i = 0; i < 300; i++) {
    const estado = await estadoDelServicio(pagina);
    if (estado.activo === 'activated' && Object.keys(estado.caches).length) return estado;
    await pagina.waitForTimeout(100);
  }
  return estadoDelServicio(pagina);
}

// Starts the game with a key and waits for the court; then holding Right
// must walk character 1: the game plays.
async function jugar(pagina, donde, captura) {
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  await pagina.keyboard.press('Enter');
  const cancha = await esperarLienzo(pagina, esCancha, 30000);
  comprobar(cancha.bien, `${donde}: the court shows (${diferencia(cancha.rgb, FONDO, SUELO)} pixels of the floor differ)`);
  const antes = personaje1(await lienzo(pagina));
  await pagina.keyboard.down('ArrowRight');
  await pagina.waitForTimeout(600);
  await pagina.keyboard.up('ArrowRight');
  const despues = personaje1(await lienzo(pagina, captura));
  comprobar(antes && despues && despues.x - antes.x >= 30, `${donde}: holding Right walks character 1 (${antes?.x} -> ${despues?.x})`);
}

// The manifest as Chromium reads it, every field the app needs, and its
// icons loaded at the sizes it gives.
async function comprobarManifiesto(contexto, pagina, donde) {
  const cdp = await contexto.newCDPSession(pagina);
  const leido = await cdp.send('Page.getAppManifest');
  comprobar(leido.url.endsWith('/manifest.webmanifest') && leido.errors.length === 0,
    `${donde}: the page links its manifest and Chromium reads it without errors (${JSON.stringify(leido.errors)})`);
  const m = JSON.parse(leido.data || '{}');
  const fondo = await pagina.evaluate(() => ({
    cuerpo: getComputedStyle(document.body).backgroundColor,
    tema: document.querySelector('meta[name="theme-color"]')?.content
  }));
  const rgb = (hex) => `rgb(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${parseInt(hex.slice(5, 7), 16)})`;
  comprobar(m.name === 'Tumbleon' && m.short_name && m.short_name.length <= 12 && m.description?.length > 20,
    `${donde}: name, short name and description (${m.name}, ${m.short_name})`);
  comprobar(m.start_url === './' && m.display === 'fullscreen' &&
    JSON.stringify(m.display_override) === '["fullscreen","standalone"]' && m.orientation === 'landscape',
  `${donde}: starts at the page, full screen falling back to standalone, landscape`);
  comprobar(/^#[0-9a-f]{6}$/.test(m.theme_color) && rgb(m.theme_color) === fondo.cuerpo &&
    m.background_color === m.theme_color && fondo.tema === m.theme_color,
  `${donde}: theme and background colours are the page's (${m.theme_color}, page ${fondo.cuerpo})`);
  const iconos = await pagina.evaluate((iconos) => Promise.all(iconos.map((i) => new Promise((listo) => {
    const img = new Image();
    img.onload = () => listo({ ...i, ancho: img.naturalWidth, alto: img.naturalHeight });
    img.onerror = () => listo({ ...i, ancho: 0, alto: 0 });
    img.src = new URL(i.src, new URL('manifest.webmanifest', location)).href;
  }))), m.icons || []);
  for (const [lado, proposito] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
    const icono = iconos.find((i) => i.sizes === `${lado}x${lado}` && i.purpose === proposito);
    comprobar(icono && icono.type === 'image/png' && icono.ancho === lado && icono.alto === lado,
      `${donde}: the ${proposito} ${lado}x${lado} icon loads at that size (${icono ? icono.ancho + 'x' + icono.alto : 'none'})`);
  }
  await cdp.detach();
}

// First visit: manifest, service worker active, and its cache holds exactly
// the files of the build (every one the page asked for, nothing else).
// Then `instalada` (what the server sent so far) before the manifest check
// loads the icons itself.
async function primeraVisita(contexto, base, carpeta, donde, instalada = () => {}) {
  const pagina = await contexto.newPage();
  vigilar(pagina, donde);
  const pedidos = new Set();
  // (The game's script runs from a blob of the downloaded index.js: no
  // file of the server's.)
  pagina.on('request', (p) => {
    const u = new URL(p.url());
    if (u.protocol !== 'blob:' && u.origin === new URL(base).origin) pedidos.add(u.pathname.slice(1) || 'index.html');
  });
  await pagina.goto(base);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  const estado = await esperarActivo(pagina);
  instalada();
  const nombre = 'tumbleon-' + versionDe(carpeta);
  const lista = enCacheDe(carpeta).sort();
  comprobar(estado.activo === 'activated', `${donde}: the service worker is active after the first load (${estado.activo})`);
  comprobar(JSON.stringify(Object.keys(estado.caches)) === JSON.stringify([nombre]) &&
    JSON.stringify(estado.caches[nombre]) === JSON.stringify(lista),
  `${donde}: one cache, named after the build, with the build's files (${JSON.stringify(estado.caches)})`);
  comprobar(['index.html', 'index.js', 'index.wasm', 'index.data', 'aplicacion.js'].every((n) => lista.includes(n)),
    `${donde}: the cached files include the page, its scripts, the wasm and the data`);
  const fuera = [...pedidos].filter((p) => p !== 'servicio.js' && !lista.includes(p));
  comprobar(fuera.length === 0, `${donde}: every file the page loaded is in the cache (${fuera.join(', ') || 'all'})`);
  await comprobarManifiesto(contexto, pagina, donde);
  return pagina;
}

// Offline: the reload is served by the worker, reaches the court and plays,
// and asks nothing of the network.
async function sinRed(pagina, donde, captura) {
  const fallidas = [];
  const anotar = (p) => fallidas.push(p.url());
  pagina.on('requestfailed', anotar);
  await pagina.reload();
  comprobar(await pagina.evaluate(() => Boolean(navigator.serviceWorker.controller)), `${donde}: offline, the worker serves the page`);
  await jugar(pagina, `${donde}, offline`, captura);
  pagina.off('requestfailed', anotar);
  comprobar(fallidas.length === 0, `${donde}: offline, nothing was asked of the network (${fallidas.join(', ') || 'nothing'})`);
}

const navegador = await lanzarNavegador();
const medidas = {};
try {
  // --- The build as web.sh serves it; offline by the browser context.
  {
    const contexto = await navegador.newContext({ viewport: { width: 1024, height: 800 } });
    const pagina = await primeraVisita(contexto, url, construido, 'build');
    await contexto.setOffline(true);
    await sinRed(pagina, 'build', 'app-sin-red.png');
    await contexto.close();
  }

  // --- The published folder: exactly the listed files, each with its .gz,
  // and LEEME.
  const lista = listaDe(construido);
  const enCarpeta = [];
  const recorrer = (d) => {
    for (const e of readdirSync(d, { withFileTypes: true })) {
      if (e.isDirectory()) recorrer(join(d, e.name));
      else enCarpeta.push(relative(publicado, join(d, e.name)));
    }
  };
  recorrer(publicado);
  const esperados = [...lista, ...lista.map((n) => n + '.gz'), 'LEEME'].sort();
  comprobar(JSON.stringify(enCarpeta.sort()) === JSON.stringify(esperados),
    `published: exactly the build's files, each with its .gz, and LEEME (${enCarpeta.length} files)`);
  const gzMal = lista.filter((n) => {
    try {
      return !gunzipSync(readFileSync(join(publicado, n + '.gz'))).equals(readFileSync(join(construido, n)));
    } catch { return true; }
  });
  comprobar(gzMal.length === 0, `published: every file and its .gz are the build's (${gzMal.join(', ') || 'all'})`);
  const leeme = readFileSync(join(publicado, 'LEEME'), 'utf8');
  comprobar(/HTTPS/.test(leeme) && /localhost/.test(leeme) && lista.every((n) => leeme.includes(`  - ${n}\n`)),
    'published: LEEME says HTTPS is needed (but on localhost) and lists the files');

  // --- A copy of it served by python3 -m http.server, then taken offline
  // by stopping the server.
  const a = join(temporal, 'a'), b = join(temporal, 'b');
  cpSync(publicado, a, { recursive: true });
  let servidor = await servir(a);
  const puerto = servidor.puerto;
  const contexto = await navegador.newContext({ viewport: { width: 1024, height: 800 } });
  // What a first visit downloads, until the worker is active: the files the
  // server sent whole (200), and what they weigh compressed (their .gz).
  let peticiones = [];
  const pagina = await primeraVisita(contexto, servidor.url, construido, 'published', () => { peticiones = servidor.peticiones(); });
  const enviados = peticiones.filter(([, estado]) => estado === 200)
    .map(([ruta]) => decodeURIComponent(ruta.slice(1)) || 'index.html');
  medidas.primeraVisita = {
    archivos: enviados.length,
    bytes: enviados.reduce((t, n) => t + statSync(join(a, n)).size, 0),
    gzip: enviados.reduce((t, n) => t + statSync(join(a, n + '.gz')).size, 0),
    pedidos: peticiones.map(([ruta, estado]) => `${ruta} ${estado}`)
  };
  comprobar(enviados.filter((n) => n === 'index.data').length === 1,
    `published: the first visit downloads the data once (${medidas.primeraVisita.pedidos.join(', ')})`);
  await servidor.parar();
  await sinRed(pagina, 'published', 'app-publicada-sin-red.png');

  // --- A rebuild with a changed page: its service worker written again as
  // the build writes it, served on the same address.
  cpSync(a, b, { recursive: true });
  const marca = '<meta name="tumbleon-prueba" content="b">';
  writeFileSync(join(b, 'index.html'), readFileSync(join(b, 'index.html'), 'utf8').replace('<head>', '<head>\n' + marca));
  execFileSync('python3', [join(fuentes, 'src/plataforma/web/servicio.py'), b, 'index.html',
    join(fuentes, 'src/plataforma/web/servicio.js')]);
  const viejo = 'tumbleon-' + versionDe(a), nuevo = 'tumbleon-' + versionDe(b);
  comprobar(viejo !== nuevo, `a changed file makes another cache name (${viejo}, ${nuevo})`);
  // Half published: the new worker with a file that is not its build's (it
  // changed after the build hashed it). The worker must not install: no
  // cache of mixed files, no offer, the old build plays on. (That file, newer
  // than the right one the server sends next, stays in the browser's cache:
  // the next worker must not take it from there.)
  const mezcla = join(temporal, 'mezcla');
  cpSync(b, mezcla, { recursive: true });
  writeFileSync(join(mezcla, 'aplicacion.js'), readFileSync(join(mezcla, 'aplicacion.js'), 'utf8') + '\n// changed\n');
  servidor = await servir(mezcla, puerto);
  const instalacion = await pagina.evaluate(async () => {
    const registro = await navigator.serviceWorker.getRegistration();
    await registro.update().catch(() => {});
    const nuevo = registro.installing || registro.waiting;
    if (!nuevo) return 'none';
    if (nuevo.state !== 'installing') return nuevo.state;
    return new Promise((listo) => nuevo.addEventListener('statechange', () => {
      if (nuevo.state !== 'installing') listo(nuevo.state);
    }));
  });
  let estado = await estadoDelServicio(pagina);
  comprobar(instalacion === 'redundant' && JSON.stringify(Object.keys(estado.caches)) === JSON.stringify([viejo]) &&
    !(await pagina.isVisible('#nuevaVersion')),
  `half published: the new worker is dropped, only the old build's cache is left, nothing offered (${instalacion}, ${Object.keys(estado.caches)})`);
  await servidor.parar();

  servidor = await servir(b, puerto);
  const esB = () => pagina.evaluate(() => Boolean(document.querySelector('meta[name="tumbleon-prueba"]')));
  const aviso = pagina.locator('#nuevaVersion');
  // The reload still shows the build playing; the new one is found and
  // cached beside it, and offered.
  await pagina.reload();
  await aviso.waitFor({ state: 'visible', timeout: 30000 }).catch(() => {});
  estado = await estadoDelServicio(pagina);
  comprobar(await aviso.isVisible() && (await aviso.textContent()) === 'New version — reload',
    'rebuilt: the page offers "New version — reload"');
  comprobar(!(await esB()) && estado.esperando && JSON.stringify(Object.keys(estado.caches).sort()) === JSON.stringify([nuevo, viejo].sort()),
    `rebuilt: until chosen, the page is the old build's, the new one waits in its own cache (${Object.keys(estado.caches)})`);
  // Another reload without choosing: still the old build whole, offered again.
  await pagina.reload();
  await aviso.waitFor({ state: 'visible', timeout: 30000 }).catch(() => {});
  comprobar(!(await esB()) && await aviso.isVisible(), 'rebuilt: a reload without choosing keeps the old build and offers the new one again');
  await pagina.screenshot({ path: join(capturas, 'app-nueva-version.png') });
  // Chosen: the page loads again, every file from the new build's cache.
  const deQuien = [];
  const anotar = (r) => {
    if (!r.url().endsWith('/servicio.js') && !r.url().startsWith('blob:')) deQuien.push(r.fromServiceWorker());
  };
  pagina.on('response', anotar);
  await Promise.all([pagina.waitForEvent('load', { timeout: 30000 }), aviso.click()]);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  pagina.off('response', anotar);
  estado = await estadoDelServicio(pagina);
  comprobar(await esB() && !estado.esperando && JSON.stringify(Object.keys(estado.caches)) === JSON.stringify([nuevo]),
    `rebuilt: chosen, the page is the new build's and only its cache is left (${Object.keys(estado.caches)})`);
  comprobar(deQuien.length >= 4 && deQuien.every(Boolean), `rebuilt: every file came from the worker (${deQuien.length})`);
  comprobar(!(await aviso.isVisible()), 'rebuilt: no notice once on the new build');
  await jugar(pagina, 'rebuilt', 'app-nueva.png');
  await servidor.parar();
  await contexto.close();

  // --- Installed on a phone, landscape, touch: the viewport is the whole
  // screen, as in full-screen display mode. A profile of its own (not a
  // private window), where Chromium says whether the page can be installed.
  {
    const servidorA = await servir(a);
    const perfil = join(temporal, 'perfil');
    const telefono = await chromium.launchPersistentContext(perfil, {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      viewport: { width: 860, height: 412 }, screen: { width: 860, height: 412 }, deviceScaleFactor: 2,
      isMobile: true, hasTouch: true
    });
    const p = await telefono.newPage();
    vigilar(p, 'phone');
    await p.goto(servidorA.url);
    await p.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
    await esperarActivo(p);
    const cdp = await telefono.newCDPSession(p);
    const { installabilityErrors: errores } = await cdp.send('Page.getInstallabilityErrors');
    comprobar(errores.length === 0, `phone: Chromium can install the page as an app (${JSON.stringify(errores)})`);
    comprobar(await p.isVisible('#tactil'), 'phone: the on-screen buttons show');
    await p.tap('#aviso');
    const cancha = await esperarLienzo(p, esCancha, 30000);
    comprobar(cancha.bien, 'phone: a tap starts the game and the court shows');
    await p.screenshot({ path: join(capturas, 'app-telefono.png') });
    await servidorA.parar();
    await telefono.close();
  }
} finally {
  await navegador.close();
  rmSync(temporal, { recursive: true, force: true });
}
if (medir) console.log('PRIMERA_VISITA ' + JSON.stringify(medidas.primeraVisita));
terminar();
