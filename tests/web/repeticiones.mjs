// Replays on the web page, in headless Chromium: a match played on the page
// is downloaded and checked by the desktop's match runner (partida
// --repetir, built in build/ of the project's folder: every fingerprint
// equal); the same file is opened on the page with the file picker and by
// dropping it, and plays back (the court shows and moves) with Space, Right
// held and Escape, and on a phone with the on-screen buttons; bad files show
// the game's own message on the page, which stays usable.
//   node repeticiones.mjs URL FUENTES CAPTURAS
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  capturas, comprobar, diferencia, esCancha, esperarLienzo, FIN, fuentes, lanzarNavegador, lienzo, terminar, TODO,
  url, vigilar
} from './comun.mjs';

const PARTIDA = join(fuentes, 'build', 'tools', 'partida', 'partida');
// The desktop's check of a replay: its exit status and what it printed.
function comprobarEnEscritorio(ruta) {
  const r = spawnSync(PARTIDA, ['--carpeta', fuentes, '--repetir', ruta], {
    encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }
  });
  return { estado: r.status, salida: r.stdout, error: /^partida: (.*)$/m.exec(r.stderr)?.[1] || '' };
}

// CRC-32 as the format's blocks carry it (zlib's polynomial).
function crc32(b) {
  let c = 0xFFFFFFFF;
  for (const x of b) {
    c ^= x;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
  }
  return (c ^ 0xFFFFFFFF) >>> 0;
}

const esFin = (rgb) => diferencia(rgb, FIN, TODO) <= 3000;
// Two pictures a second apart: the same while paused.
async function parado(pagina) {
  await pagina.waitForTimeout(300);
  const a = await lienzo(pagina);
  await pagina.waitForTimeout(1000);
  return diferencia(a, await lienzo(pagina), TODO) === 0;
}
// A picture that differs from this one within 3 s.
async function enMarcha(pagina) {
  const a = await lienzo(pagina);
  return (await esperarLienzo(pagina, (b) => diferencia(a, b, TODO) > 0, 3000)).bien;
}
// The page reloads to watch a replay after its game ran: waits for the
// fresh page to load and the replay's court to show.
async function cancha(pagina, ms = 20000) {
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  return (await esperarLienzo(pagina, esCancha, ms)).bien;
}
// The file picker given a file of the screenshots' folder. After the
// page's game has run, the page reloads to watch it: `recarga` waits for it.
async function abrirConSelector(pagina, nombre, recarga) {
  const cargada = recarga ? pagina.waitForEvent('load', { timeout: 60000 }) : null;
  await pagina.setInputFiles('#archivoRepeticion', join(capturas, nombre));
  await cargada;
}
async function soltar(pagina, nombre, datos) {
  const dt = await pagina.evaluateHandle(([nombre, b64]) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const d = new DataTransfer();
    d.items.add(new File([bytes], nombre));
    return d;
  }, [nombre, datos.toString('base64')]);
  await pagina.dispatchEvent('body', 'dragenter', { dataTransfer: dt });
  const marcado = await pagina.isVisible('text=Drop a replay to watch it');
  await pagina.dispatchEvent('body', 'drop', { dataTransfer: dt });
  return marcado;
}
const mensaje = (pagina) => pagina.evaluate(() => {
  const m = document.getElementById('mensajeRepeticion');
  return m.classList.contains('oculto') ? null : { titulo: m.querySelector('strong').textContent, texto: m.querySelector('p').textContent };
});

const navegador = await lanzarNavegador();
let repeticion = null;
try {
  // --- A match on the page, downloaded and checked on the desktop.
  const escritorio = await navegador.newContext({ viewport: { width: 1024, height: 800 }, acceptDownloads: true });
  const pagina = await escritorio.newPage();
  vigilar(pagina, 'desktop');
  await pagina.goto(url);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  comprobar(!(await pagina.isVisible('#descargarRepeticion')), 'no "Download replay" before a match');
  await pagina.keyboard.press('Enter');
  comprobar((await esperarLienzo(pagina, esCancha, 20000)).bien, 'the match starts');
  // Some play, with a pause (P), the page's full screen on and off and the
  // window losing the focus on the way: none may disturb the replay.
  await pagina.keyboard.down('ArrowRight');
  await pagina.waitForTimeout(700);
  await pagina.keyboard.up('ArrowRight');
  await pagina.keyboard.press('Alt+Enter');
  await pagina.waitForTimeout(300);
  await pagina.keyboard.press('Alt+Enter');
  await pagina.keyboard.press('p');
  await pagina.waitForTimeout(500);
  await pagina.keyboard.press('p');
  await pagina.evaluate(() => {
    Object.defineProperty(document, 'hasFocus', { value: () => false, configurable: true });
    window.dispatchEvent(new Event('blur'));
  });
  await pagina.waitForTimeout(500);
  await pagina.evaluate(() => {
    Object.defineProperty(document, 'hasFocus', { value: () => true, configurable: true });
    window.dispatchEvent(new Event('focus'));
  });
  await pagina.keyboard.down('ArrowUp');
  await pagina.waitForTimeout(150);
  await pagina.keyboard.down('x');
  await pagina.waitForTimeout(100);
  await pagina.keyboard.up('x');
  await pagina.keyboard.up('ArrowUp');
  await pagina.keyboard.down('ArrowLeft');
  await pagina.waitForTimeout(1500);
  await pagina.keyboard.up('ArrowLeft');
  await pagina.waitForTimeout(1500);
  await pagina.keyboard.press('Escape');
  await pagina.waitForSelector('#otra', { state: 'visible', timeout: 10000 });
  comprobar(await pagina.isVisible('#descargarRepeticion'), '"Download replay" shows once the match has ended');
  const [descarga] = await Promise.all([pagina.waitForEvent('download'), pagina.click('#descargarRepeticion')]);
  const nombre = descarga.suggestedFilename();
  comprobar(/^tumbleon-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.rep$/.test(nombre), `the download is named by date and time (${nombre})`);
  const ruta = join(capturas, nombre);
  await descarga.saveAs(ruta);
  repeticion = readFileSync(ruta);
  await pagina.screenshot({ path: join(capturas, 'repeticion-descarga.png') });

  const escritorioDice = comprobarEnEscritorio(ruta);
  const huellas = /huellas: (\d+), distintas: (\d+)/.exec(escritorioDice.salida);
  const tics = Number(/tics: \d+ de (\d+)/.exec(escritorioDice.salida)?.[1] || 0);
  comprobar(escritorioDice.estado === 0 && huellas && Number(huellas[1]) >= 1 && huellas[2] === '0',
    `the page's replay (${repeticion.length} bytes, ${tics} ticks) replays the same in the desktop's partida ` +
    `(${huellas ? huellas[0] : escritorioDice.error || escritorioDice.salida})`);

  // "Play again" keeps it on offer; a replay opened during that match
  // goes to a fresh page and plays back there.
  await pagina.click('#otra');
  comprobar(await cancha(pagina), '"Play again" starts a new match');
  comprobar(await pagina.getAttribute('#descargarRepeticion', 'title') === nombre,
    'the new page still offers the last match\'s replay');
  await abrirConSelector(pagina, nombre, true);
  comprobar(await cancha(pagina), 'a replay opened with the file picker during a match plays on a fresh page');
  await lienzo(pagina, 'repeticion-selector.png');
  await pagina.screenshot({ path: join(capturas, 'repeticion-pagina.png') });
  comprobar(await enMarcha(pagina), 'the replay moves');
  comprobar(await pagina.isVisible('#leyendaRepeticion') && !(await pagina.isVisible('#leyenda')),
    'the legend shows the replay\'s keys');
  comprobar(await pagina.isDisabled('#dosJugadores'), 'the "2 players" switch cannot take character 2 from the replay');
  await pagina.keyboard.press('Space');
  comprobar(await parado(pagina), 'Space pauses the replay');
  await pagina.keyboard.press('Space');
  comprobar(await enMarcha(pagina), 'Space again goes on');
  await pagina.keyboard.press('Escape');
  const fin = await esperarLienzo(pagina, esFin, 3000);
  comprobar(fin.bien, 'Escape ends the replay as a match ends (the end picture)');
  await pagina.waitForSelector('#otra', { state: 'visible', timeout: 10000 });
  comprobar(await pagina.textContent('#otra') === 'Play' && await pagina.isVisible('#otraRepeticion') &&
    (await mensaje(pagina)) === null, 'after the replay the page offers to play or open another, and no message');
  await pagina.screenshot({ path: join(capturas, 'repeticion-fin.png') });

  // Dropped on a fresh page, watched with Right held: four times as fast.
  await pagina.goto(url);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  comprobar(await soltar(pagina, nombre, repeticion), 'a file dragged over the page says where to drop it');
  comprobar(await cancha(pagina), 'a dropped replay plays');
  const t0 = Date.now();
  await pagina.keyboard.down('ArrowRight');
  const rapido = await esperarLienzo(pagina, esFin, tics * 10);
  const ms = Date.now() - t0;
  await pagina.keyboard.up('ArrowRight');
  // Four times as fast is a quarter of the play; at the normal speed what is
  // left after the court shows is still over nine tenths of it. A busy
  // machine stretches the first, never the second below it: 0.75 between.
  comprobar(rapido.bien && ms < tics * 10 * 0.75,
    `with Right held the replay runs to its end faster (${ms} ms for ${tics * 10} ms of play)`);
  await pagina.waitForSelector('#otra', { state: 'visible', timeout: 10000 });

  // Bad files: the game's own message on the page, as the desktop gives it;
  // the page stays usable for the next.
  const otraVersion = Buffer.from(repeticion);
  otraVersion.writeUInt16LE(99, 8);
  // A byte of the first block's payload changed (the header is 36 bytes; a
  // block's frame before its payload is its type and length, 5 bytes, and
  // from version 2 on their check, 4 more).
  const marco = repeticion.readUInt16LE(8) === 1 ? 5 : 9;
  const danada = Buffer.from(repeticion);
  danada[36 + marco + 1] ^= 0x40;
  // Another fingerprint at the end, its block's checksum made right: a
  // sound file of a match that other rules played. The final block is its
  // frame, the tick (4 bytes), the fingerprint (8) and the checksum (4).
  const otrasReglas = Buffer.from(repeticion);
  const f = otrasReglas.length - (marco + 16);
  otrasReglas[f + marco + 4] ^= 1;
  otrasReglas.writeUInt32LE(crc32(otrasReglas.subarray(f, f + marco + 12)), f + marco + 12);
  for (const [caso, datos, fichero] of [
    ['an empty file', Buffer.alloc(0), 'vacia.rep'],
    ['a picture', readFileSync(join(fuentes, 'ima', 'pausa.bmp')), 'pausa.bmp'],
    ['a replay of an unknown version', otraVersion, 'version.rep'],
    ['a damaged replay', danada, 'danada.rep'],
    ['a file over 16 MiB', Buffer.alloc(16 * 1024 * 1024 + 1), 'grande.rep'],
    ['a replay that other rules made', otrasReglas, 'otras-reglas.rep']
  ]) {
    const rutaMala = join(capturas, fichero);
    writeFileSync(rutaMala, datos);
    const desktop = comprobarEnEscritorio(rutaMala);
    await abrirConSelector(pagina, fichero, true);
    await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
    if (fichero === 'otras-reglas.rep') {
      await esperarLienzo(pagina, esCancha, 20000);
      await pagina.keyboard.down('ArrowRight');
    }
    await pagina.waitForSelector('#mensajeRepeticion:not(.oculto)', { timeout: 20000 }).catch(() => {});
    await pagina.keyboard.up('ArrowRight');
    const m = await mensaje(pagina);
    // Where the message names the file, the page names it by its own name
    // (never by the folder of the page's copy).
    const esperado = fichero === 'otras-reglas.rep' ? 'this replay was made by other rules'
      : desktop.error.replace(`'${rutaMala}'`, `'${fichero}'`);
    comprobar(desktop.estado === 1 && m && m.titulo.includes(fichero) && esperado && m.texto.startsWith(esperado),
      `${caso}: the page shows the game's message (${JSON.stringify(m)}; the desktop says ${JSON.stringify(esperado)})`);
    await pagina.screenshot({ path: join(capturas, `repeticion-${fichero.replace(/\..*/, '')}.png`) });
  }
  await abrirConSelector(pagina, nombre, true);
  comprobar(await cancha(pagina) && (await mensaje(pagina)) === null, 'after them a good replay still plays');
  await escritorio.close();

  // --- Phone: the on-screen buttons stand in for the keys.
  const movil = await navegador.newContext({
    viewport: { width: 412, height: 860 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true
  });
  const telefono = await movil.newPage();
  vigilar(telefono, 'phone');
  await telefono.goto(url);
  await telefono.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  await abrirConSelector(telefono, nombre);
  comprobar(await cancha(telefono), 'the replay plays on the phone');
  comprobar(await telefono.isVisible('#tactil button[data-tecla="espacio"]') &&
    !(await telefono.isVisible('#tactil button[data-tecla="salto"]')),
    'the phone shows the replay\'s buttons in place of the game\'s');
  await telefono.screenshot({ path: join(capturas, 'repeticion-movil.png') });
  const cdp = await movil.newCDPSession(telefono);
  // A finger on an on-screen button until `hasta` resolves (a tap by default).
  async function tocar(tecla, hasta = telefono.waitForTimeout(100)) {
    const caja = await telefono.locator(`#tactil button[data-tecla="${tecla}"]`).boundingBox();
    const punto = { x: caja.x + caja.width / 2, y: caja.y + caja.height / 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [punto] });
    const resultado = await hasta;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return resultado;
  }
  await tocar('espacio');
  comprobar(await parado(telefono), 'the on-screen Pause pauses the replay');
  await tocar('espacio');
  comprobar(await enMarcha(telefono), 'and again goes on');
  await tocar('escape');
  comprobar((await esperarLienzo(telefono, esFin, 3000)).bien, 'the on-screen Quit ends the replay');
  await telefono.waitForSelector('#otraRepeticion', { state: 'visible', timeout: 10000 });
  await telefono.screenshot({ path: join(capturas, 'repeticion-movil-fin.png') });
  // "Open another replay", and the on-screen Fast held through it.
  const [selector] = await Promise.all([telefono.waitForEvent('filechooser'), telefono.tap('#otraRepeticion')]);
  const cargada = telefono.waitForEvent('load', { timeout: 60000 });
  await selector.setFiles(join(capturas, nombre));
  await cargada;
  comprobar(await cancha(telefono), '"Open another replay" plays the one chosen');
  const t1 = Date.now();
  const veloz = await tocar('rapido', esperarLienzo(telefono, esFin, tics * 10));
  const ms1 = Date.now() - t1;
  comprobar(veloz.bien && ms1 < tics * 10 * 0.75,
    `with the on-screen Fast held the replay runs to its end faster (${ms1} ms for ${tics * 10} ms of play)`);
  await movil.close();
} finally {
  await navegador.close();
}
terminar();
