// The page as players use it, in headless Chromium, each case in a fresh
// browser context: a match is never lost (whatever ends it, its replay is
// offered), touch players pause and end a match, the settings panel pauses
// the game and keeps its keys, the court keeps the height of small and
// upright windows (screenshots into docs/ with --capturas-docs), messages
// wrap and name the file, the game's own key rules, the browser's keys, a
// touch-only panel, "Play again" leaves nothing of the old game and fetches
// nothing, a pad's right trigger, the on-screen buttons and the legend
// following the settings, a host that redirects index.html, and the
// two-player switch kept for the next visit.
//   node jugador.mjs URL FUENTES CAPTURAS [--capturas-docs]
// --capturas-docs writes the layouts' screenshots into docs/; the variable
// CASOS (a regular expression) runs only the cases whose names it matches,
// and PARTE=I/N only every Nth case from the Ith (0 to N-1), so that N runs
// side by side share the cases out.
import { createServer } from 'node:http';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import {
  capturas, comprobar, esCancha, esperar, esperarLienzo, fuentes, lanzarNavegador, lienzo, personaje1, terminar, url,
  vigilar
} from './comun.mjs';

const DOCS = process.argv.includes('--capturas-docs') ? join(fuentes, 'docs') : capturas;
const ESCRITORIO = { viewport: { width: 1024, height: 768 } };
const TELEFONO = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// No service worker unless a case asks for one: "Play again" and the
// reloads then go to the network, where the test can see them.
const SIN_TRABAJADOR = { serviceWorkers: 'block' };

const navegador = await lanzarNavegador();
// A case in a fresh context; a case that throws fails and the next one runs.
const CASOS = process.env.CASOS ? new RegExp(process.env.CASOS) : null;
const [PARTE, PARTES] = (process.env.PARTE || '0/1').split('/').map(Number);
if (!/^\d+\/[1-9]\d*$/.test(process.env.PARTE || '0/1') || PARTE >= PARTES) {
  throw new Error(`PARTE=${process.env.PARTE}: give I/N, I from 0 to N-1`);
}
let casos = 0;
async function caso(nombre, opciones, cuerpo) {
  if (CASOS && !CASOS.test(nombre)) return;
  if (casos++ % PARTES !== PARTE) return;
  const contexto = await navegador.newContext({ ...SIN_TRABAJADOR, ...opciones });
  try {
    await cuerpo(contexto);
  } catch (e) {
    comprobar(false, `${nombre}: ${e.message.split('\n')[0]}`);
  } finally {
    await contexto.close();
  }
}
async function abrir(contexto, nombre, direccion = url) {
  const pagina = await contexto.newPage();
  vigilar(pagina, nombre);
  await pagina.goto(direccion);
  await listo(pagina);
  return pagina;
}
const listo = (pagina) => pagina.waitForSelector('body[data-listo="1"]', { state: 'attached', timeout: 60000 });
// The first key (or tap), then the court.
async function empezar(pagina, tocar = false) {
  if (tocar) await pagina.tap('#aviso'); else await pagina.keyboard.press('Enter');
  if (!(await esperarLienzo(pagina, esCancha, 25000)).bien) throw new Error('the court did not show');
}
const estado = (pagina) => pagina.evaluate(() => Tumbleon.estado());
const enPausa = (pagina) => pagina.evaluate(() => Module._enPausa());
// The game has ended and "Play again" shows.
const terminado = (pagina, ms = 8000) => pagina.waitForSelector('#otra', { state: 'visible', timeout: ms })
  .then(() => true, () => false);
// Walks character 1 for `ms`, so that the match has ticks to record.
async function jugar(pagina, ms = 2500) {
  await pagina.keyboard.down('ArrowRight');
  await esperar(ms);
  await pagina.keyboard.up('ArrowRight');
}
// The replay the page offers: its name and size, or null.
const ofrecida = (pagina) => pagina.evaluate(() => {
  const boton = document.getElementById('descargarRepeticion');
  if (boton.classList.contains('oculto')) return null;
  const r = JSON.parse(sessionStorage.getItem('tumbleon-ultima') || 'null');
  return { nombre: boton.title, bytes: r ? atob(r.datos).length : 0 };
});
const mensaje = (pagina) => pagina.evaluate(() => {
  const m = document.getElementById('mensajeRepeticion');
  return m.classList.contains('oculto') ? null : m.querySelector('strong').textContent + '\n' + m.querySelector('p').textContent;
});
const CABECERA = 36;  // bytes of a replay's header: a replay longer has ticks
const REPETICION = readFileSync(join(fuentes, 'tests', 'datos', 'partida.rep'));

try {
  // --- Whatever ends a match on the page, its replay is kept and offered
  // afterwards (the game's path asked for while it sleeps between frames).
  // A new version chosen during the match asks nothing more; the two-player
  // switch says on the page that the recording ends there.
  for (const [como, terminarla] of [
    ['reload', async (p) => { await p.reload(); await listo(p); }],
    ['leaving and coming back', async (p) => {
      await p.goto('about:blank'); await p.goBack(); await listo(p);
    }],
    ['opening a replay', async (p) => {
      const cargada = p.waitForEvent('load', { timeout: 60000 });
      await p.setInputFiles('#archivoRepeticion', { name: 'otra.rep', mimeType: 'application/octet-stream', buffer: REPETICION });
      await cargada; await listo(p);
    }],
    ['"New version — reload"', async (p) => {
      await p.evaluate(() => navigator.serviceWorker.dispatchEvent(new Event('controllerchange')));
      const cargada = p.waitForEvent('load', { timeout: 60000 });
      await p.click('#nuevaVersion');
      await cargada; await listo(p);
    }],
    ['the two-player switch', async (p) => {
      await p.click('#dosJugadores');
      await p.waitForFunction(() => !document.getElementById('mensajeRepeticion').classList.contains('oculto'),
        null, { timeout: 5000 }).catch(() => {});
    }]
  ]) {
    await caso(como, ESCRITORIO, async (contexto) => {
      const pagina = await abrir(contexto, como);
      let preguntas = 0;
      pagina.on('dialog', (d) => { preguntas++; d.accept(); });
      await empezar(pagina);
      await jugar(pagina);
      await terminarla(pagina);
      const r = await ofrecida(pagina);
      comprobar(r && r.bytes > CABECERA && /^tumbleon-.*\.rep$/.test(r.nombre),
        `${como} during a match: its replay is offered afterwards (${JSON.stringify(r)})`);
      if (como.startsWith('"New')) comprobar(preguntas === 0, `${como} during a match asks nothing more (${preguntas} questions)`);
      if (como.startsWith('the two')) {
        const m = await mensaje(pagina);
        comprobar(m && /ends here/.test(m) && /La repeticion termina aqui/.test(m),
          `${como} says on the page that the recording ends there (${m})`);
      }
    });
  }

  // --- Touch players pause and end a match; the end offers "Play again"
  // and the replay.
  await caso('touch', TELEFONO, async (contexto) => {
    const pagina = await abrir(contexto, 'touch');
    await empezar(pagina, true);
    const visibles = await pagina.isVisible('#tactil button[data-tecla="pausa"]') &&
                     await pagina.isVisible('#tactil button[data-tecla="fin"]');
    await pagina.tap('#tactil button[data-tecla="pausa"]');
    await esperar(300);
    const pausada = await enPausa(pagina);
    await pagina.tap('#tactil button[data-tecla="pausa"]');
    await esperar(300);
    const sigue = await enPausa(pagina);
    await pagina.tap('#tactil button[data-tecla="fin"]');
    const fin = await terminado(pagina) && await pagina.isVisible('#descargarRepeticion');
    comprobar(visibles && pausada === 1 && sigue === 0 && fin,
      `a touch screen offers Pause and End during a match (shown ${visibles}, paused ${pausada}, on ${sigue}, ended with the replay offered ${fin})`);
  });

  // --- The settings panel during a match: the game pauses, Space on Close
  // stays in the panel, Escape closes the panel and the match plays on.
  await caso('panel during a match', ESCRITORIO, async (contexto) => {
    const pagina = await abrir(contexto, 'panel during a match');
    await empezar(pagina);
    await pagina.evaluate(() => {
      window.alJuego = [];
      document.addEventListener('keydown', (e) => window.alJuego.push(e.key));
    });
    await pagina.click('#botonAjustes');
    await esperar(300);
    const pausada = await enPausa(pagina);
    await pagina.focus('#cerrarAjustes');
    await pagina.keyboard.press(' ');
    const trasEspacio = [await pagina.isVisible('#ajustes'), await pagina.evaluate(() => window.alJuego.join())];
    await pagina.click('#botonAjustes');
    await pagina.keyboard.press('Escape');
    await esperar(2500);
    const trasEscape = [await pagina.isVisible('#ajustes'), await estado(pagina), await pagina.isVisible('#otra'),
                        await enPausa(pagina)];
    comprobar(pausada === 1, `the settings panel open pauses the match (${pausada})`);
    comprobar(trasEspacio.join() === 'false,', `Space on the panel's Close closes it and never reaches the game (${trasEspacio})`);
    comprobar(trasEscape.join() === 'false,jugando,false,0',
      `Escape with the panel open closes it and the match plays on (${trasEscape})`);
  });

  // --- Before the first game, keys in the panel stay there.
  await caso('panel before the game', ESCRITORIO, async (contexto) => {
    const pagina = await abrir(contexto, 'panel before the game');
    await pagina.click('#botonAjustes');
    await pagina.focus('#volumen');
    const antes = Number(await pagina.inputValue('#volumen'));
    for (let i = 0; i < 3; i++) await pagina.keyboard.press('ArrowRight');
    await pagina.keyboard.press('Tab');
    const despues = Number(await pagina.inputValue('#volumen'));
    const foco = await pagina.evaluate(() => document.getElementById('ajustes').contains(document.activeElement));
    const r = [despues - antes, foco, await pagina.isVisible('#ajustes'), await estado(pagina)];
    comprobar(r.join() === '3,true,true,listo',
      `arrows on the volume and Tab stay in the panel before the game starts (${r})`);
  });

  // --- The court keeps at least half of the height (or the whole width)
  // from 320x240 up; upright, it is not letterboxed; nothing scrolls.
  for (const [ancho, alto, tactil, captura] of [
    [320, 240, false, 'web-320x240.png'], [480, 320, false], [640, 360, false], [800, 600, false], [1024, 768, false],
    [360, 740, true], [390, 844, true, 'web-telefono-vertical.png'], [568, 320, true, 'web-tactil.png']
  ]) {
    const opciones = tactil ? { ...TELEFONO, viewport: { width: ancho, height: alto } } : { viewport: { width: ancho, height: alto } };
    await caso(`${ancho}x${alto}`, opciones, async (contexto) => {
      const pagina = await abrir(contexto, `${ancho}x${alto}`);
      if (captura) {
        await empezar(pagina, tactil);
        await pagina.screenshot({ path: join(DOCS, captura), scale: 'css' });
      }
      const m = await pagina.evaluate(() => {
        const caja = document.getElementById('canvas').getBoundingClientRect();
        const escala = Math.min(caja.width / 640, caja.height / 480);
        return { cancha: 480 * escala, caja: caja.height, ancho: document.documentElement.scrollWidth,
                 alto: document.documentElement.scrollHeight };
      });
      const minimo = Math.min(alto / 2, ancho * 3 / 4 - 1);
      const bien = m.cancha >= minimo && m.ancho <= ancho && m.alto <= alto && (ancho > alto || m.caja - m.cancha <= 2);
      comprobar(bien, `${ancho}x${alto}${tactil ? ' (touch)' : ''}: the court is ${Math.round(m.cancha)} pixels high ` +
        `(at least ${Math.round(minimo)}), ${Math.round(m.caja - m.cancha)} of letterbox, page ${m.ancho}x${m.alto}`);
    });
  }

  // --- A message wraps inside its box and names the file, never a path of
  // the page's own file system.
  const largo = 'r'.repeat(236) + '.rep';
  for (const [como, nombre, bytes] of [
    ['a long name', largo, Buffer.from('not a replay at all\n')],
    ['over 16 MiB', 'grande.rep', Buffer.alloc(20 * 1024 * 1024, 7)]
  ]) {
    await caso(como, ESCRITORIO, async (contexto) => {
      const pagina = await abrir(contexto, como);
      // From a file on disk: the browser reads it there, as a player's.
      writeFileSync(join(capturas, nombre), bytes);
      await pagina.setInputFiles('#archivoRepeticion', join(capturas, nombre));
      await pagina.waitForSelector('#mensajeRepeticion', { state: 'visible', timeout: 20000 });
      const m = await mensaje(pagina);
      const ancho = await pagina.evaluate(() => document.documentElement.scrollWidth);
      comprobar(ancho <= 1024 && m.includes(nombre) && !/\/tmp\/|\/home\//.test(m),
        `${como}: the message wraps on the page (${ancho} pixels wide) and names the file only (${m.slice(0, 120)}…)`);
    });
  }

  // --- A replay cut off while it was recorded says so on the page.
  await caso('cut off', ESCRITORIO, async (contexto) => {
    const pagina = await abrir(contexto, 'cut off');
    await pagina.setInputFiles('#archivoRepeticion',
      { name: 'cortada.rep', mimeType: 'application/octet-stream', buffer: REPETICION.subarray(0, 400) });
    await esperarLienzo(pagina, esCancha, 25000);
    await pagina.keyboard.down('ArrowRight');
    const fin = await terminado(pagina, 60000);
    await pagina.keyboard.up('ArrowRight');
    const m = await mensaje(pagina);
    comprobar(fin && m && /cortada\.rep/.test(m) && /se corto mientras se grababa/.test(m),
      `a replay cut off while recorded says so on the page (${m})`);
  });

  // --- Stored settings the game would refuse, or with a key the browser
  // keeps: the defaults, with a note; the game gets the defaults.
  for (const [como, golpe, motivo] of [['the game\'s own P', 'p', /refuses/], ['the browser\'s F5', 'f5', /damaged/]]) {
    await caso(como, ESCRITORIO, async (contexto) => {
      await contexto.addInitScript((golpe) => localStorage.setItem('tumbleon-ajustes', JSON.stringify({
        nivel: 'normal', volumen: 32, teclas: [{ izquierda: ['left'], derecha: ['right'], salto: ['up'], golpe: [golpe] },
          { izquierda: ['a'], derecha: ['d'], salto: ['w'], golpe: ['s'] }]
      })), golpe);
      const pagina = await abrir(contexto, como);
      await pagina.click('#botonAjustes');
      const nota = await pagina.textContent('#ajustes .nota');
      const dada = await pagina.evaluate(() => ajustesTumbleon.ajustes().teclas[0].golpe.join());
      comprobar(motivo.test(nota) && dada === 'x', `a stored strike on ${como}: a note and the defaults (${dada}: ${nota})`);
    });
  }

  // --- The panel refuses the keys the browser keeps, saying what they do.
  await caso('browser keys', ESCRITORIO, async (contexto) => {
    const pagina = await abrir(contexto, 'browser keys');
    await pagina.click('#botonAjustes');
    const boton = '#ajustes button[data-jugador="0"][data-accion="3"]';
    for (const tecla of ['F1', 'F5', 'F11', 'F12']) {
      await pagina.click(boton);
      await pagina.keyboard.press(tecla);
      const marca = await pagina.getAttribute(boton, 'class');
      const nota = await pagina.textContent('#ajustes .nota');
      comprobar(/rechazada/.test(marca) && /browser|game's own/.test(nota), `${tecla} is refused with a mark (${nota})`);
      await pagina.keyboard.press('Escape');
    }
  });

  // --- A touch-only device: the level, the volume and a note on the
  // on-screen buttons (and the pad, once one is connected); no key rows.
  await caso('touch-only settings', TELEFONO, async (contexto) => {
    await contexto.addInitScript(() => {
      window.padsDePrueba = [];
      Object.defineProperty(navigator, 'getGamepads', { value: () => window.padsDePrueba, configurable: true });
    });
    const pagina = await abrir(contexto, 'touch-only settings');
    await pagina.tap('#botonAjustes');
    const filas = await pagina.locator('#ajustes button.tecla').count();
    const campos = await pagina.isVisible('#nivel') && await pagina.isVisible('#volumen');
    const nota = await pagina.textContent('#ajustes');
    await pagina.tap('#cerrarAjustes');
    await pagina.evaluate(() => {
      window.padsDePrueba = [{ id: 'Pad de prueba', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                               buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) }];
    });
    await pagina.tap('#botonAjustes');
    const conPad = await pagina.textContent('#ajustes');
    await pagina.locator('#ajustes').screenshot({ path: join(capturas, 'ajustes-tactil.png') });
    comprobar(filas === 0 && campos && /on-screen buttons/.test(nota) && /Game pad/.test(conPad) && !/Game pad/.test(nota),
      `a touch-only panel shows the level, the volume and notes, no key rows (${filas} rows)`);
  });

  // --- "Play again": one <script> at a time, no listener of the old game
  // left (document, window, canvas), nothing fetched: a game is always one
  // build, though the host now has another index.js.
  await caso('play again', ESCRITORIO, async (contexto) => {
    const pagina = await abrir(contexto, 'play again');
    const cdp = await contexto.newCDPSession(pagina);
    const escuchas = async () => {
      const r = {};
      for (const [nombre, expresion] of [['document', 'document'], ['window', 'window'], ['canvas', 'document.getElementById("canvas")']]) {
        const { result } = await cdp.send('Runtime.evaluate', { expression: expresion });
        const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
        r[nombre] = listeners.length;
      }
      r.scripts = await pagina.evaluate(() => document.scripts.length);
      return JSON.stringify(r);
    };
    const partida = async (primera) => {
      if (primera) await empezar(pagina); else {
        await pagina.click('#otra');
        if (!(await esperarLienzo(pagina, esCancha, 25000)).bien) throw new Error('the new game did not show its court');
      }
      await pagina.keyboard.press('Escape');
      if (!(await terminado(pagina))) throw new Error('the game did not end');
      return escuchas();
    };
    const primera = await partida(true);
    const segunda = await partida(false);
    const tercera = await partida(false);
    comprobar(primera === segunda && segunda === tercera,
      `each "Play again" leaves nothing of the old game behind (${primera} ${segunda} ${tercera})`);
    let pedidas = 0;
    await pagina.route('**/index.js', (ruta) => { pedidas++; ruta.fulfill({ body: 'throw new Error("another build");', contentType: 'text/javascript' }); });
    const cuarta = await partida(false).then(() => 'played', (e) => e.message);
    comprobar(pedidas === 0 && cuarta === 'played',
      `"Play again" runs the first load's script, not the host's new one (${pedidas} fetched, ${cuarta})`);
  });

  // --- A standard pad: the right trigger (7) plays on, Start (9) ends the match.
  for (const [boton, termina] of [[7, false], [9, true]]) {
    await caso(`pad button ${boton}`, ESCRITORIO, async (contexto) => {
      await contexto.addInitScript(() => {
        window.padsDePrueba = [];
        Object.defineProperty(navigator, 'getGamepads', { value: () => window.padsDePrueba, configurable: true });
      });
      const pagina = await abrir(contexto, `pad button ${boton}`);
      await empezar(pagina);
      const pad = (pulsado) => pagina.evaluate(([boton, pulsado]) => {
        const botones = Array.from({ length: 17 }, (_, i) => ({ pressed: pulsado && i === boton, value: pulsado && i === boton ? 1 : 0 }));
        window.padsDePrueba = [{ id: 'Pad de prueba', index: 0, connected: true, mapping: 'standard',
                                 timestamp: performance.now(), axes: [0, 0, 0, 0], buttons: botones }];
      }, [boton, pulsado]);
      await pad(false);
      await esperar(500);
      await pad(true);
      await esperar(400);
      await pad(false);
      const fin = await terminado(pagina, 6000);
      comprobar(fin === termina, `a standard pad's button ${boton} ${termina ? 'ends the match' : 'plays on'} (ended: ${fin})`);
    });
  }

  // --- The on-screen buttons and the legend follow the settings: player
  // 1's Left on J.
  const conJ = (contexto) => contexto.addInitScript(() => localStorage.setItem('tumbleon-ajustes', JSON.stringify({
    nivel: 'normal', volumen: 32, teclas: [{ izquierda: ['j'], derecha: ['right'], salto: ['up', 'space'], golpe: ['x'] },
      { izquierda: ['a'], derecha: ['d'], salto: ['w'], golpe: ['s'] }]
  })));
  await caso('legend', ESCRITORIO, async (contexto) => {
    await conJ(contexto);
    const pagina = await abrir(contexto, 'legend');
    const leyenda = await pagina.textContent('#leyenda td[data-teclas^="0 izquierda"]');
    comprobar(/J/.test(leyenda) && !/←/.test(leyenda), `the legend shows player 1's Left on J (${leyenda})`);
  });
  await caso('on-screen left', TELEFONO, async (contexto) => {
    await conJ(contexto);
    const pagina = await abrir(contexto, 'on-screen left');
    await empezar(pagina, true);
    await esperar(300);
    const cdp = await contexto.newCDPSession(pagina);
    const caja = await pagina.locator('#tactil button[data-tecla="izquierda"]').boundingBox();
    const antes = personaje1(await lienzo(pagina));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: caja.x + caja.width / 2, y: caja.y + caja.height / 2 }] });
    await esperar(700);
    const despues = personaje1(await lienzo(pagina));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const d = antes && despues ? despues.x - antes.x : NaN;
    comprobar(d < -20, `the on-screen ◀ presses player 1's Left from the settings (J): ${d} pixels`);
  });

  // --- A host that redirects index.html to its folder: the worker keeps a
  // page the browser takes for a navigation, and the reload plays.
  {
    const carpeta = join(fuentes, 'build-web');
    const TIPOS = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                    '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
    const servidor = createServer((pedido, respuesta) => {
      const ruta = decodeURIComponent(new URL(pedido.url, 'http://x').pathname);
      if (ruta === '/index.html') {
        respuesta.writeHead(301, { Location: '/' });
        respuesta.end();
        return;
      }
      const archivo = normalize(join(carpeta, ruta === '/' ? 'index.html' : ruta));
      try {
        if (!archivo.startsWith(carpeta) || !statSync(archivo).isFile()) throw new Error('no');
        respuesta.writeHead(200, { 'Content-Type': TIPOS[extname(archivo)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
        respuesta.end(readFileSync(archivo));
      } catch {
        respuesta.writeHead(404);
        respuesta.end();
      }
    });
    await new Promise((r) => servidor.listen(0, '127.0.0.1', r));
    const direccion = `http://127.0.0.1:${servidor.address().port}/`;
    await caso('redirecting host', { ...ESCRITORIO, serviceWorkers: 'allow' }, async (contexto) => {
      const pagina = await abrir(contexto, 'redirecting host', direccion);
      await pagina.evaluate(() => navigator.serviceWorker.ready);
      const recarga = await pagina.reload().then(() => listo(pagina)).then(() => true, (e) => e.message.split('\n')[0]);
      const servida = await pagina.evaluate(() => !!navigator.serviceWorker.controller).catch(() => false);
      comprobar(recarga === true && servida, `behind a host that redirects index.html, the worker's page loads (${recarga}, from the worker ${servida})`);
    });
    servidor.close();
  }

  // --- The two-player switch is kept for the next visit (another tab).
  await caso('two players kept', ESCRITORIO, async (contexto) => {
    const primera = await abrir(contexto, 'two players kept');
    await primera.click('#dosJugadores');
    await primera.close();
    const otra = await abrir(contexto, 'two players kept, next visit');
    comprobar(await otra.getAttribute('#dosJugadores', 'aria-pressed') === 'true', 'the two-player switch is kept for the next visit');
  });
} finally {
  await navegador.close();
}
terminar();
