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
  capturas, comprobar, cpuNavegador, diferencia, esCancha, esTitulo, esperarLienzo, faltaMarca, FIN, imagen, INICIO,
  lanzarNavegador, lienzo, medir, PAUSA, personaje1, personaje2, SOBRE_EL_SUELO, SUELO, terminar, TITULO, TODO,
  url, vigilar, FONDO
} from './comun.mjs';

// What the page's sound is doing: the audio context's state, the page's
// volume (0 when muted) and the Mute button's words.
const sonido = (pagina) => pagina.evaluate(() => ({
  estado: window.SDL && SDL.audioContext && SDL.audioContext.state,
  volumen: window.Tumbleon?.volumen()?.gain.value,
  boton: document.getElementById('silencio').textContent
}));
// Whether the game's SDL holds the keys of these DOM key numbers (1 or 0
// each), once the game has taken in the events: read until they are as
// `esperado` says or a second and a half has passed (the game takes in no
// events during its own waits, after a point for one); the last reading.
async function teclas(pagina, numeros, esperado) {
  const fin = Date.now() + 1500;
  let leido;
  do {
    await pagina.waitForTimeout(50);
    leido = await pagina.evaluate((numeros) =>
      numeros.map((n) => HEAP8[SDL.keyboardState + SDL.lookupKeyCodeForEvent({ keyCode: n })]).join(), numeros);
  } while (leido !== esperado.join() && Date.now() < fin);
  return leido;
}
// Whether leaving the page now asks first.
const antesDeSalir = (pagina) => pagina.evaluate(() => {
  const e = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(e);
  return e.defaultPrevented;
});

// The back/forward cache on, as in a browser people use.
const navegador = await lanzarNavegador({ ignoreDefaultArgs: ['--disable-back-forward-cache'] });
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
  // Mute during the title: the title still ends on time (its jingle is
  // silenced, not stopped), and the button says so.
  await pagina.click('#silencio');
  const silenciado = await sonido(pagina);
  const cancha = await esperarLienzo(pagina, esCancha, 20000);
  medidas.cancha = { desdeNavegacionMs: Date.now() - t0, desdeTeclaMs: Date.now() - tTecla };
  comprobar(cancha.bien, `the court shows, also after Mute during the title (${diferencia(cancha.rgb, FONDO, SUELO)} pixels of the floor differ)`);
  await pagina.screenshot({ path: join(capturas, 'cancha-pagina.png') });
  await pagina.click('#silencio');
  const conSonido = await sonido(pagina);
  // Mute silences every sound and gives it back; time runs on meanwhile.
  comprobar(silenciado.volumen === 0 && silenciado.estado === 'running' && silenciado.boton === 'Unmute' &&
    conSonido.volumen === 1 && conSonido.estado === 'running' && conSonido.boton === 'Mute',
    `Mute silences the sound and gives it back, and says which (${JSON.stringify([silenciado, conSonido])})`);
  comprobar(await pagina.evaluate(() => !document.getElementById('canvas').getContext('2d').getContextAttributes().willReadFrequently),
    'the canvas\'s context is not made for reading back (the game only writes it)');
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
    ['P', () => pagina.keyboard.press('p'), () => pagina.keyboard.press('p'), 'pausa-p.png'],
    ['the Pause key', () => pagina.keyboard.press('Pause'), () => pagina.keyboard.press('Pause'), 'pausa-tecla.png']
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
  // Hidden, the page drops a key press the game has not taken in yet: the
  // pause is taken first (a loaded machine left P in the queue, and the
  // game then stayed paused through the rest of the run).
  await pagina.waitForFunction(() => Tumbleon.juego.enPausa() === 1, null, { timeout: 3000 }).catch(() => {});
  await ocultar(true);
  await ocultar(false);
  await desenfocar(true);
  await desenfocar(false);
  const propia = await parado();
  comprobar(propia.quieto && propia.falta <= marcaEntera, 'a pause made with P stays when the page comes back');
  await pagina.keyboard.press('p');
  comprobar(await enMarcha(), 'P ends it');

  // The main keyboard's - and + (=) set the music silent and loud, as the
  // numeric keypad's do.
  const volumenMusica = async () => {
    await pagina.waitForTimeout(100);
    return pagina.evaluate(() => SDL.music.volume);
  };
  const musicaAntes = await volumenMusica();
  await pagina.keyboard.press('Minus');
  const callada = await volumenMusica();
  await pagina.keyboard.press('Equal');
  const alta = await volumenMusica();
  comprobar(callada === 0 && alta === 0.5, `the main keyboard's - and + set the music silent and loud (${musicaAntes} -> ${callada} -> ${alta})`);
  // A key held while the window is away is let go by the game; when the
  // focus is back, the key still held (the browser repeats it) walks again.
  await pagina.keyboard.down('ArrowRight');
  await desenfocar(true);
  const soltada = await teclas(pagina, [39], [0]);
  await desenfocar(false);
  await pagina.keyboard.down('ArrowRight');  // the browser's repeat of the held key
  const otraVez = await teclas(pagina, [39], [1]);
  await pagina.keyboard.up('ArrowRight');
  comprobar(soltada === '0' && otraVez === '1', `a key held across the focus's loss is let go, then read again (${soltada}, ${otraVez})`);
  // Ctrl never reaches the game: with a second key it would make a browser
  // shortcut (Ctrl+W closes the tab). X alone strikes, as the legend says.
  await pagina.keyboard.down('Control');
  await pagina.keyboard.down('x');
  const control = await teclas(pagina, [17, 88], [0, 1]);  // X shows the keys are taken in
  await pagina.keyboard.up('x');
  await pagina.keyboard.up('Control');
  const leyenda = await pagina.locator('#leyenda').innerText();
  comprobar(control === '0,1' && !/Ctrl|Meta|Cmd/.test(leyenda), `Ctrl does not reach the game nor show in the legend (${control})`);
  comprobar(await antesDeSalir(pagina), 'leaving the page during a match asks first');
  // Back after leaving brings the match back from the browser's
  // back/forward cache, paused while away.
  await pagina.evaluate(() => { window.seQuedo = true; });
  pagina.once('dialog', (d) => d.accept());
  await pagina.goto('data:text/html,<p>Elsewhere</p>');
  await pagina.goBack({ waitUntil: 'commit' });
  await pagina.waitForTimeout(300);
  const vuelta = await pagina.evaluate(() => [window.seQuedo, Tumbleon.estado()]).catch((e) => [e.message]);
  comprobar(vuelta[0] === true && vuelta[1] === 'jugando' && await enMarcha(),
    `Back brings the match back, going on (${vuelta})`);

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
  // The game no longer listens: keys queue nothing, and no warnings.
  const avisos = mensajes.length;
  const cola = await pagina.evaluate(() => {
    for (let i = 0; i < 12000; i++) document.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', keyCode: 65, bubbles: true }));
    return SDL.events.length;
  });
  comprobar(cola === 0 && !mensajes.slice(avisos).some((m) => /queue/.test(m)), `after the end, the game's SDL queues no events (${cola} queued)`);
  comprobar(!(await antesDeSalir(pagina)), 'leaving the page after the end does not ask');
  // "Play again" by the keyboard: Enter on it starts a new game, whose
  // sound plays (the key is the gesture), and play begins.
  await pagina.keyboard.press('Enter');
  const otra = await esperarLienzo(pagina, esTitulo, 10000);
  await pagina.screenshot({ path: join(capturas, 'otra-enter-pagina.png') });
  comprobar(otra.bien, 'Enter on "Play again" starts a new game (the title shows)');
  comprobar((await esperarLienzo(pagina, esCancha, 20000)).bien && (await sonido(pagina)).estado === 'running',
    'the new game plays, with its sound on');
  comprobar(await enMarcha(), 'the new game\'s frames move');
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
  comprobar((await sonido(telefono)).estado === 'running', 'the tap lets the sound play (resumed when the finger lifts)');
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
  // Fingers: a button stays pressed while any finger holds it, and a press
  // follows a finger sliding onto another button.
  const centro = async (t) => {
    const c = await telefono.locator(`#tactil button[data-tecla="${t}"]`).boundingBox();
    return { x: c.x + c.width / 2, y: c.y + c.height / 2 };
  };
  const [izq, der] = [await centro('izquierda'), await centro('derecha')];
  const tocar = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  const flechas = (esperado) => teclas(telefono, [37, 39], esperado);
  await tocar('touchStart', [{ ...der, id: 1 }]);
  await tocar('touchStart', [{ ...der, id: 1 }, { x: der.x + 5, y: der.y + 5, id: 2 }]);
  await tocar('touchEnd', [{ ...der, id: 1 }]);
  const unDedo = await flechas([0, 1]);
  await tocar('touchEnd', []);
  const ninguno = await flechas([0, 0]);
  comprobar(unDedo === '0,1' && ninguno === '0,0', `two fingers on Right: lifting one keeps it pressed, lifting both lets go (${unDedo}, ${ninguno})`);
  await tocar('touchStart', [{ ...izq, id: 3 }]);
  const enIzq = await flechas([1, 0]);
  await tocar('touchMove', [{ x: (izq.x + der.x) / 2, y: izq.y, id: 3 }]);
  await tocar('touchMove', [{ ...der, id: 3 }]);
  const enDer = await flechas([0, 1]);
  // The page hidden lets go of the held button, which no longer shows lit.
  await telefono.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const oculto = [await flechas([0, 0]), await telefono.locator('#tactil button.pulsado').count()];
  await telefono.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await tocar('touchEnd', []);
  comprobar(enIzq === '1,0' && enDer === '0,1', `a finger sliding from Left to Right moves the press (${enIzq} -> ${enDer})`);
  comprobar(oculto.join() === '0,0,0', `the page hidden lets go of a held on-screen button and unlights it (${oculto})`);
  await telefono.tap('#dosJugadores');
  comprobar(await telefono.isVisible('text=The on-screen buttons are player 1\'s.') && await telefono.isVisible('#leyenda kbd:text("D")'),
    'with two players a touch screen shows whose the on-screen buttons are, and the second player\'s keys');
  await telefono.screenshot({ path: join(capturas, 'movil-dos-pagina.png') });
  await movil.close();

  // --- The browser's languages: the first the game knows chooses the
  // page's words and the game's (its title picture); English otherwise.
  const LEMA = [640, 60, 0, 172];  // the title's motto, in its language
  const INICIO_ES = imagen('inicio.bmp');
  for (const [idiomas, codigo] of [[['fr-FR', 'es-MX', 'en'], 'es'], [['de-DE', 'pt-BR'], 'en']]) {
    const contexto = await navegador.newContext({ viewport: { width: 1024, height: 800 } });
    await contexto.addInitScript((l) => Object.defineProperty(navigator, 'languages', { get: () => l }), idiomas);
    const p = await contexto.newPage();
    vigilar(p, `languages ${idiomas}`);
    await p.goto(url);
    await p.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
    const vista = await p.evaluate(() => ({
      lang: document.documentElement.lang,
      aviso: document.querySelector('#aviso span').textContent,
      barra: [...document.querySelectorAll('#barra button')].map((b) => b.textContent).join('|'),
      andar: document.querySelector('#leyenda td[data-texto]').textContent,
      salto: document.querySelector('#leyenda td[data-teclas="0 salto"]').textContent,
      aria: document.querySelector('#tactil').getAttribute('aria-label'),
      vacios: [...document.querySelectorAll('[data-texto]')].filter((e) => !e.textContent).length
    }));
    const esperado = codigo === 'es'
      ? { lang: 'es', aviso: 'Pulsa una tecla o toca para empezar',
          barra: 'Jugar en línea|Pantalla completa|Silenciar|2 jugadores|Abrir repetición|Descargar repetición|Ajustes',
          andar: 'Andar', salto: '\u2191 o Espacio', aria: 'Botones en pantalla' }
      : { lang: 'en', aviso: 'Press a key or tap to start',
          barra: 'Play online|Fullscreen|Mute|2 players|Open replay|Download replay|Settings',
          andar: 'Walk', salto: '\u2191 or Space', aria: 'On-screen buttons' };
    const { vacios, ...palabras } = vista;
    comprobar(JSON.stringify(palabras) === JSON.stringify(esperado) && vacios === 0,
      `navigator.languages ${idiomas}: the page speaks ${codigo} (${JSON.stringify(vista)})`);
    if (codigo === 'es') {
      await p.screenshot({ path: join(capturas, 'pagina-es.png') });
      await p.keyboard.press('Enter');
      const titulo = await esperarLienzo(p, (rgb) => diferencia(rgb, INICIO_ES, LEMA) <= 200, 5000);
      comprobar(titulo.bien && diferencia(titulo.rgb, INICIO, LEMA) > 2000,
        `the game speaks Spanish too: its title picture (${diferencia(titulo.rgb, INICIO_ES, LEMA)} pixels differ)`);
    }
    await contexto.close();
  }
} finally {
  await navegador.close();
}

if (medir) console.log('MEDIDAS ' + JSON.stringify(medidas));
terminar();
