// End-to-end run of the web build in headless Chromium (Debian's, driven by
// playwright-core): the page is served, loaded and played with the keyboard
// and, in a phone-sized touch screen, with the on-screen buttons. What the
// game draws is read from its canvas and compared by region with the source
// pictures, as the X window test does with its screenshots.
//   node pagina.mjs URL FUENTES CAPTURAS [--medir]
// URL: the served build; FUENTES: the project's folder (ima/); CAPTURAS: a
// folder for the screenshots. --medir also prints load time, frames per
// second and the browser's CPU share while playing (as JSON on one line).
// Ends with a line "web: N passed, N failed".
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [url, fuentes, capturas] = process.argv.slice(2);
const medir = process.argv.includes('--medir');
mkdirSync(capturas, { recursive: true });

const ANCHO = 640, ALTO = 480;
// A picture of the game's folder as RGB bytes (ImageMagick reads the BMP).
const imagen = (nombre) => execFileSync('convert', [join(fuentes, 'ima', nombre), '-depth', '8', 'rgb:-'],
  { maxBuffer: 4 << 20 });
const INICIO = imagen('inicio.bmp'), FONDO = imagen('fondo.bmp'), FIN = imagen('fin.bmp');
const PAUSA = imagen('pausa.bmp');

// Pixels of a region (w, h, x, y) that differ between two RGB pictures by
// more than 4 % (ImageMagick's -fuzz measure), as the X window test counts.
function diferencia(a, b, [w, h, x0, y0]) {
  const limite = (0.04 * 255) ** 2 * 3;
  let n = 0;
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      const i = (y * ANCHO + x) * 3;
      const d = (a[i] - b[i]) ** 2 + (a[i + 1] - b[i + 1]) ** 2 + (a[i + 2] - b[i + 2]) ** 2;
      if (d > limite) n++;
    }
  }
  return n;
}
const TITULO = [400, 200, 120, 140];   // the middle of the title picture
const SUELO = [640, 40, 0, 440];        // the floor below the characters' feet
const TODO = [640, 480, 0, 0];
const SOBRE_EL_SUELO = 410;  // lowest orange pixel of character 1 standing: 417 (its shoes are red)

// A character on screen: the pixels of its body's colour (`cuerpo`) that are
// not the background's, as centre x and lowest y; null when none shows.
function personaje(rgb, cuerpo) {
  let n = 0, sx = 0, abajo = -1;
  for (let y = 0; y < ALTO; y++) {
    for (let x = 0; x < ANCHO; x++) {
      const i = (y * ANCHO + x) * 3;
      const [r, g, b] = [rgb[i], rgb[i + 1], rgb[i + 2]];
      const fondo = Math.abs(r - FONDO[i]) + Math.abs(g - FONDO[i + 1]) + Math.abs(b - FONDO[i + 2]);
      if (fondo > 60 && cuerpo(r, g, b)) {
        n++; sx += x; abajo = Math.max(abajo, y);
      }
    }
  }
  return n < 300 ? null : { x: sx / n, abajo, pixeles: n };
}
const personaje1 = (rgb) => personaje(rgb, (r, g, b) => r >= 235 && g >= 150 && g <= 195 && b <= 110);  // orange
const personaje2 = (rgb) => personaje(rgb, (r, g, b) => r >= 70 && r <= 150 && g >= 170 && b <= 110);   // green

// Pixels of the pause mark (ima/pausa.bmp, centred, its magenta keyed out)
// that the canvas does not show.
const PAUSA_ANCHO = 260, PAUSA_ALTO = 100;
function faltaMarca(rgb) {
  const x0 = (ANCHO - PAUSA_ANCHO) / 2, y0 = (ALTO - PAUSA_ALTO) / 2;
  const limite = (0.04 * 255) ** 2 * 3;
  let n = 0;
  for (let y = 0; y < PAUSA_ALTO; y++) {
    for (let x = 0; x < PAUSA_ANCHO; x++) {
      const m = (y * PAUSA_ANCHO + x) * 3, i = ((y0 + y) * ANCHO + x0 + x) * 3;
      if (PAUSA[m] === 255 && PAUSA[m + 1] === 0 && PAUSA[m + 2] === 255) continue;
      const d = (rgb[i] - PAUSA[m]) ** 2 + (rgb[i + 1] - PAUSA[m + 1]) ** 2 + (rgb[i + 2] - PAUSA[m + 2]) ** 2;
      if (d > limite) n++;
    }
  }
  return n;
}

let pasadas = 0, fallos = 0;
function comprobar(bien, texto) {
  if (bien) { pasadas++; console.log('PASS: ' + texto); } else { fallos++; console.log('FAIL: ' + texto); }
}
const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

// What the game has drawn: the canvas as RGB bytes, also saved as a PNG.
async function lienzo(pagina, nombre) {
  const datos = await pagina.evaluate((nombre) => {
    const c = document.getElementById('canvas');
    const p = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let texto = '';
    for (let i = 0; i < p.length; i += 4) texto += String.fromCharCode(p[i], p[i + 1], p[i + 2]);
    return { rgb: btoa(texto), png: nombre ? c.toDataURL('image/png') : '' };
  }, nombre || '');
  if (nombre) writeFileSync(join(capturas, nombre), Buffer.from(datos.png.split(',')[1], 'base64'));
  return Buffer.from(datos.rgb, 'base64');
}
// Polls the canvas until `condicion` holds or `ms` pass; the last picture.
async function esperarLienzo(pagina, condicion, ms) {
  const fin = Date.now() + ms;
  let rgb;
  do {
    rgb = await lienzo(pagina);
    if (condicion(rgb)) return { rgb, bien: true };
    await esperar(50);
  } while (Date.now() < fin);
  return { rgb, bien: false };
}
const esCancha = (rgb) => diferencia(rgb, FONDO, SUELO) <= 200 && diferencia(rgb, INICIO, SUELO) >= 2000;
const esTitulo = (rgb) => diferencia(rgb, INICIO, TITULO) <= 400;

// CPU time (seconds) of every process below this one: the browser's.
function cpuNavegador() {
  const hz = 100;
  const hijos = new Map();
  const tiempos = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const campos = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const padre = campos[1];
      if (!hijos.has(padre)) hijos.set(padre, []);
      hijos.get(padre).push(pid);
      tiempos.set(pid, (Number(campos[11]) + Number(campos[12])) / hz);
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  const pendientes = [String(process.pid)];
  while (pendientes.length) {
    for (const h of hijos.get(pendientes.pop()) || []) { total += tiempos.get(h) || 0; pendientes.push(h); }
  }
  return total;
}

const errores = [];
function vigilar(pagina, donde) {
  pagina.on('console', (m) => { if (m.type() === 'error') errores.push(`${donde}: ${m.text()}`); });
  pagina.on('pageerror', (e) => errores.push(`${donde}: ${e.message}`));
}

const navegador = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
const medidas = {};
try {
  // --- Desktop: keyboard.
  const escritorio = await navegador.newContext({ viewport: { width: 1024, height: 800 } });
  const pagina = await escritorio.newPage();
  vigilar(pagina, 'desktop');
  const mensajes = [];
  pagina.on('console', (m) => mensajes.push(m.text()));
  const fps = [];
  pagina.on('console', (m) => {
    const f = /^Frames per segon: (\d+)$/.exec(m.text());
    if (f) fps.push(Number(f[1]));
  });
  const t0 = Date.now();
  await pagina.goto(url);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  medidas.cargaMs = Date.now() - t0;
  comprobar(await pagina.isVisible('text=Press a key or tap to start'), 'the page asks for a key or a tap');
  comprobar(!(await pagina.isVisible('#tactil')), 'no on-screen buttons without a touch screen');
  await pagina.keyboard.press('Enter');
  const tTecla = Date.now();
  const titulo = await esperarLienzo(pagina, esTitulo, 5000);
  await lienzo(pagina, 'titulo.png');
  comprobar(titulo.bien, `the title picture shows (${diferencia(titulo.rgb, INICIO, TITULO)} pixels differ)`);
  comprobar(!(await pagina.isVisible('#aviso')), 'the prompt goes once the game starts');
  const cancha = await esperarLienzo(pagina, esCancha, 20000);
  medidas.cancha = { desdeNavegacionMs: Date.now() - t0, desdeTeclaMs: Date.now() - tTecla };
  comprobar(cancha.bien, `the court shows (${diferencia(cancha.rgb, FONDO, SUELO)} pixels of the floor differ)`);
  await pagina.screenshot({ path: join(capturas, 'cancha-pagina.png') });

  // Mute stops every sound and gives it back; keys still reach the game.
  const sonido = () => pagina.evaluate(() => window.SDL && SDL.audioContext && SDL.audioContext.state);
  await pagina.click('#silencio');
  await pagina.waitForTimeout(200);
  const mudo = await sonido();
  await pagina.click('#silencio');
  await pagina.waitForTimeout(200);
  comprobar(mudo === 'suspended' && (await sonido()) === 'running', `Mute stops the sound and gives it back (${mudo})`);
  // Full screen: the button and Alt+Enter put the page's game on the whole
  // screen and take it back; F11 is left to the browser. The game's own
  // toggle sees none of them (it would say it cannot, or take the bare canvas).
  for (const [como, pulsar] of [
    ['Fullscreen', () => pagina.click('#pantallaCompleta')],
    ['Alt+Enter', () => pagina.keyboard.press('Alt+Enter')]
  ]) {
    await pulsar();
    await pagina.waitForTimeout(300);
    comprobar(await pagina.evaluate(() => document.fullscreenElement?.id === 'escena'), `${como} puts the game on the whole screen`);
    await pulsar();
    await pagina.waitForTimeout(300);
    comprobar(await pagina.evaluate(() => document.fullscreenElement === null), `${como} again leaves it`);
  }
  await pagina.keyboard.press('F11');
  await pagina.waitForTimeout(300);
  comprobar(!mensajes.some((m) => /pantalla completa/.test(m)) && (await pagina.evaluate(() => document.fullscreenElement === null)),
    'F11 and Alt+Enter do not reach the game');
  comprobar(esCancha(await lienzo(pagina)), 'the game plays on after them (Enter alone would quit)');

  const antes = personaje1(await lienzo(pagina, 'antes.png'));
  comprobar(antes !== null && antes.abajo >= SOBRE_EL_SUELO, `character 1 stands on the floor (${JSON.stringify(antes)})`);
  await pagina.keyboard.down('ArrowRight');
  await pagina.waitForTimeout(600);
  await pagina.keyboard.up('ArrowRight');
  const derecha = personaje1(await lienzo(pagina, 'derecha.png'));
  comprobar(antes && derecha && derecha.x - antes.x >= 30, `holding Right walks character 1 right (${antes?.x} -> ${derecha?.x})`);
  await pagina.keyboard.down('ArrowUp');
  await pagina.waitForTimeout(150);
  await pagina.keyboard.down('x');
  const salto = personaje1(await lienzo(pagina, 'salto.png'));
  await pagina.screenshot({ path: join(capturas, 'juego-pagina.png') });
  await pagina.keyboard.up('x');
  await pagina.keyboard.up('ArrowUp');
  comprobar(antes && salto && salto.abajo <= antes.abajo - 20, `Up lifts character 1 off the ground (lowest pixel at y ${salto?.abajo})`);

  // Pause: the page hidden, the window without the focus, and P. The frame
  // stands still under the pause mark and the music stops; back (or P
  // again), the frames move and the music plays.
  const musica = () => pagina.evaluate(() => {
    const m = window.SDL && SDL.music && SDL.music.audio;
    return m ? (m.paused ? 'paused' : 'playing') : 'none';
  });
  const ocultar = (oculta) => pagina.evaluate((oculta) => {
    Object.defineProperty(document, 'hidden', { value: oculta, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: oculta ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, oculta);
  const desenfocar = (fuera) => pagina.evaluate((fuera) => {
    Object.defineProperty(document, 'hasFocus', { value: () => !fuera, configurable: true });
    window.dispatchEvent(new Event(fuera ? 'blur' : 'focus'));
  }, fuera);
  // Two pictures a second apart: the same, and the mark on them.
  async function parado(captura) {
    await pagina.waitForTimeout(300);
    const a = await lienzo(pagina, captura);
    await pagina.waitForTimeout(1000);
    const cambiados = diferencia(a, await lienzo(pagina), TODO);
    return { quieto: cambiados === 0, cambiados, falta: faltaMarca(a) };
  }
  async function enMarcha() {
    const a = await lienzo(pagina);
    await pagina.waitForTimeout(500);
    return diferencia(a, await lienzo(pagina), TODO) > 0;
  }
  const marcaEntera = PAUSA.length / 3 / 50;  // up to 2 % of the mark's pixels may be off
  comprobar(await musica() === 'playing', 'the music plays before any pause');
  for (const [como, parar, seguir, captura] of [
    ['the page hidden', () => ocultar(true), () => ocultar(false), 'pausa-oculta.png'],
    ['the window losing the focus', () => desenfocar(true), () => desenfocar(false), 'pausa-foco.png'],
    ['P', () => pagina.keyboard.press('p'), () => pagina.keyboard.press('p'), 'pausa-p.png']
  ]) {
    await parar();
    const p = await parado(captura);
    comprobar(p.quieto && p.falta <= marcaEntera,
      `${como} pauses: the frame stands still under the pause mark (${p.cambiados} pixels changed in 1 s, ${p.falta} of the mark missing)`);
    const parada = await musica();
    await seguir();
    await pagina.waitForTimeout(200);
    comprobar(parada === 'paused' && await musica() === 'playing', `${como}: the music stops and plays again (${parada})`);
    comprobar(await enMarcha(), `${como}: back, the game goes on`);
  }
  // A pause of the player's own outlasts the page hidden and shown again.
  await pagina.keyboard.press('p');
  await ocultar(true);
  await ocultar(false);
  await desenfocar(true);
  await desenfocar(false);
  const propia = await parado();
  comprobar(propia.quieto && propia.falta <= marcaEntera, 'a pause made with P stays when the page comes back');
  await pagina.keyboard.press('p');
  comprobar(await enMarcha(), 'P ends it');

  // Two players: with the switch on, A and D walk character 2 and
  // character 1 stays where it is.
  await pagina.click('#dosJugadores');
  comprobar(await pagina.isVisible('#leyenda th:text("Player 2")') && await pagina.isVisible('#leyenda kbd:text("D")'),
    'the "2 players" switch shows the second player\'s keys');
  await pagina.waitForTimeout(800);  // character 2 lands, if the computer had it jump
  for (const [tecla, sentido, texto] of [['a', -1, 'left'], ['d', 1, 'right']]) {
    const rgb0 = await lienzo(pagina);
    await pagina.keyboard.down(tecla);
    await pagina.waitForTimeout(600);
    await pagina.keyboard.up(tecla);
    const rgb1 = await lienzo(pagina, `dos-${tecla}.png`);
    const [a2, b2, a1, b1] = [personaje2(rgb0), personaje2(rgb1), personaje1(rgb0), personaje1(rgb1)];
    comprobar(a2 && b2 && (b2.x - a2.x) * sentido >= 30 && a1 && b1 && Math.abs(b1.x - a1.x) < 2,
      `holding ${tecla.toUpperCase()} walks character 2 ${texto} (${a2?.x} -> ${b2?.x}), character 1 stays (${a1?.x} -> ${b1?.x})`);
  }
  await pagina.screenshot({ path: join(capturas, 'dos-jugadores-pagina.png') });

  if (medir) {
    // Play on for a while: frames per second from the game's own count, and
    // the CPU the whole browser takes meanwhile.
    fps.length = 0;
    const c0 = cpuNavegador(), r0 = Date.now();
    await pagina.waitForTimeout(10000);
    medidas.cpuNavegador = (cpuNavegador() - c0) / ((Date.now() - r0) / 1000);
    medidas.fps = fps.slice();
  }

  const tEscape = Date.now();
  await pagina.keyboard.press('Escape');
  const fin = await esperarLienzo(pagina, (rgb) => diferencia(rgb, FIN, TODO) <= 3000, 3000);
  await lienzo(pagina, 'fin.png');
  comprobar(fin.bien, `Escape shows the end picture (${diferencia(fin.rgb, FIN, TODO)} pixels differ)`);
  await pagina.waitForSelector('#otra', { state: 'visible', timeout: 10000 }).catch(() => {});
  // The end picture's own pause is 2 s; the page's clock may round down a little.
  comprobar(Date.now() - tEscape >= 1900, `"Play again" waits for the end picture's pause (${Date.now() - tEscape} ms)`);
  await pagina.screenshot({ path: join(capturas, 'fin-pagina.png') });
  comprobar(await pagina.isVisible('#otra'), '"Play again" is offered at the end');
  comprobar(diferencia(await lienzo(pagina), FIN, TODO) <= 3000, 'the end picture stays under "Play again"');
  await pagina.click('#otra');
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  const otra = await esperarLienzo(pagina, esTitulo, 5000);
  comprobar(otra.bien, '"Play again" starts a new game at once (the title shows)');
  await escritorio.close();

  // --- Phone: touch screen, on-screen buttons.
  const movil = await navegador.newContext({
    viewport: { width: 412, height: 860 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true
  });
  const telefono = await movil.newPage();
  vigilar(telefono, 'phone');
  await telefono.goto(url);
  await telefono.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  comprobar(await telefono.isVisible('#tactil button[data-tecla="derecha"]'), 'a touch screen gets the on-screen buttons');
  await telefono.tap('#aviso');
  comprobar((await esperarLienzo(telefono, esTitulo, 5000)).bien, 'a tap starts the game');
  comprobar((await esperarLienzo(telefono, esCancha, 20000)).bien, 'the court shows on the phone');
  await telefono.waitForTimeout(300);
  const cdp = await movil.newCDPSession(telefono);
  // Holds a finger on an on-screen button for `ms`, then reads the canvas.
  async function pulsar(tecla, ms, captura) {
    const caja = await telefono.locator(`#tactil button[data-tecla="${tecla}"]`).boundingBox();
    const punto = { x: caja.x + caja.width / 2, y: caja.y + caja.height / 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [punto] });
    await telefono.waitForTimeout(ms);
    const rgb = await lienzo(telefono, captura);
    if (captura === 'movil-salto.png') await telefono.screenshot({ path: join(capturas, 'movil-pagina.png') });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return personaje1(rgb);
  }
  const quieto = personaje1(await lienzo(telefono));
  const andando = await pulsar('derecha', 600, 'movil-derecha.png');
  comprobar(quieto && andando && andando.x - quieto.x >= 30, `the on-screen Right walks character 1 right (${quieto?.x} -> ${andando?.x})`);
  const arriba = await pulsar('salto', 150, 'movil-salto.png');
  comprobar(quieto && arriba && arriba.abajo <= quieto.abajo - 20, `the on-screen Jump lifts character 1 (lowest pixel at y ${arriba?.abajo})`);
  await telefono.waitForTimeout(100);
  await pulsar('golpe', 100, 'movil-golpe.png');
  await telefono.tap('#dosJugadores');
  comprobar(await telefono.isVisible('text=The on-screen buttons are player 1\'s.') && await telefono.isVisible('#leyenda kbd:text("D")'),
    'with two players a touch screen shows whose the on-screen buttons are, and the second player\'s keys');
  await telefono.screenshot({ path: join(capturas, 'movil-dos-pagina.png') });
  await movil.close();
} finally {
  await navegador.close();
}

comprobar(errores.length === 0, 'no errors in the page\'s console' + (errores.length ? ':\n  ' + errores.join('\n  ') : ''));
if (medir) console.log('MEDIDAS ' + JSON.stringify(medidas));
console.log(`screenshots in ${capturas}`);
console.log(`web: ${pasadas} passed, ${fallos} failed`);
process.exit(fallos === 0 ? 0 : 1);
