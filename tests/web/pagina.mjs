// End-to-end run of the web build in headless Chromium (Debian's, driven by
// playwright-core): the page is served, loaded and played with the keyboard
// and, in a phone-sized touch screen, with the on-screen buttons. What the
// game draws is read from its canvas and compared by region with the source
// pictures, as the X window test does with its screenshots (comun.mjs).
//   node pagina.mjs URL FUENTES CAPTURAS [--medir]
// --medir also prints load time, frames per second and the browser's CPU
// share while playing (as JSON on one line).
import { join } from 'node:path';
import {
  capturas, comprobar, cpuNavegador, diferencia, esCancha, esTitulo, esperarLienzo, faltaMarca, FIN, INICIO,
  lanzarNavegador, lienzo, medir, PAUSA, personaje1, personaje2, SOBRE_EL_SUELO, SUELO, terminar, TITULO, TODO,
  url, vigilar, FONDO
} from './comun.mjs';

const navegador = await lanzarNavegador();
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

if (medir) console.log('MEDIDAS ' + JSON.stringify(medidas));
terminar();
