// The page's settings panel and game pads, in headless Chromium: a key
// remapped in the panel works after a reload, a taken key and Ctrl are
// refused with a mark, the level and keys reach the game before it starts,
// a damaged or blocked storage gives the defaults, and a pad (a stubbed
// navigator.getGamepads, plugged in during play) moves character 1.
//   node ajustes.mjs URL FUENTES CAPTURAS
import {
  comprobar, esCancha, esperar, esperarLienzo, lanzarNavegador, lienzo, personaje1, terminar, url, vigilar, capturas
} from './comun.mjs';
import { join } from 'node:path';

// A stand-in for the browser's pads: none until the test plugs one in.
const mandos = () => {
  window.padsDePrueba = [];
  Object.defineProperty(navigator, 'getGamepads', { value: () => window.padsDePrueba, configurable: true });
};
const ARCHIVO = '/home/web_user/.config/tumbleon/tumbleon.conf';

async function empezar(pagina) {
  await pagina.keyboard.press('Enter');
  return (await esperarLienzo(pagina, esCancha, 20000)).bien;
}
// Holds a key (or runs `mientras`) for 700 ms: how far character 1 went.
async function mover(pagina, pulsar, soltar) {
  // From where character 1 stands still: right after a walk its last step
  // may still be on the canvas, whose frame sits a few pixels off.
  let antes = personaje1(await lienzo(pagina));
  for (let i = 0; i < 10; i++) {
    await esperar(100);
    const ahora = personaje1(await lienzo(pagina));
    const quieto = antes && ahora && Math.abs(ahora.x - antes.x) < 0.5;
    antes = ahora;
    if (quieto) break;
  }
  await pulsar();
  await esperar(700);
  await soltar();
  const despues = personaje1(await lienzo(pagina));
  return antes && despues ? despues.x - antes.x : NaN;
}

const navegador = await lanzarNavegador();
try {
  const contexto = await navegador.newContext({ viewport: { width: 1024, height: 800 } });
  await contexto.addInitScript(mandos);
  const pagina = await contexto.newPage();
  vigilar(pagina, 'settings');
  await pagina.goto(url);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });

  // The panel: player 1's right to L; a taken key, Ctrl and the game's own
  // P refused with a mark; Escape keeps the key; the level to Hard.
  await pagina.click('#botonAjustes');
  comprobar(await pagina.isVisible('#ajustes'), 'Settings opens the panel');
  const boton = (j, a) => `#ajustes button[data-jugador="${j}"][data-accion="${a}"]`;
  await pagina.click(boton(0, 1));
  await pagina.keyboard.press('l');
  comprobar((await pagina.textContent(boton(0, 1))) === 'L', 'a key pressed becomes player 1\'s right');
  comprobar(await pagina.evaluate(() => !document.getElementById('aviso').classList.contains('oculto')),
    'the key did not start the game');
  for (const [tecla, motivo] of [['d', /taken: player 2 right/], ['Control', /Ctrl, Alt and Meta/], ['p', /game's own/]]) {
    await pagina.click(boton(0, 0));
    await pagina.keyboard.press(tecla);
    const marca = await pagina.getAttribute(boton(0, 0), 'class');
    const nota = await pagina.textContent('#ajustes .nota');
    comprobar(/rechazada/.test(marca) && motivo.test(nota), `${tecla} is refused with a mark (${nota})`);
    await pagina.keyboard.press('Escape');
  }
  comprobar((await pagina.textContent(boton(0, 0))) === 'left', 'Escape keeps player 1\'s left');
  await pagina.selectOption('#nivel', 'dificil');
  await pagina.click(boton(1, 2));
  await pagina.keyboard.press('Control');
  const panel = await pagina.$('#ajustes');
  await panel.screenshot({ path: join(capturas, 'ajustes-panel.png') });
  await pagina.keyboard.press('Escape');

  // After a reload the remapped key is there and works; the game got the
  // settings file and the level before it started.
  await pagina.reload();
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  comprobar(await empezar(pagina), 'the game starts after the reload');
  const archivo = await pagina.evaluate((ruta) => Module.FS.readFile(ruta, { encoding: 'utf8' }), ARCHIVO);
  comprobar(/^jugador1\.derecha = l$/m.test(archivo) && /^nivel = dificil$/m.test(archivo),
    'the game was given the remapped key and the level:\n' + archivo);
  await lienzo(pagina, 'ajustes-juego.png');
  const conL = await mover(pagina, () => pagina.keyboard.down('l'), () => pagina.keyboard.up('l'));
  comprobar(conL > 20, `the remapped key L walks character 1 right (${conL} pixels)`);
  const conFlecha = await mover(pagina, () => pagina.keyboard.down('ArrowRight'), () => pagina.keyboard.up('ArrowRight'));
  // A walk of 700 ms is about 180 pixels; the ball's touch may shift the
  // character by a few without a key (here and at the stick's rest).
  comprobar(Math.abs(conFlecha) < 20, `the old key no longer does (${conFlecha} pixels)`);

  // A pad plugged in during play: its stick moves character 1.
  const pad = (x) => pagina.evaluate((x) => {
    const botones = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.padsDePrueba = [{ id: 'Pad de prueba', index: 0, connected: true, mapping: 'standard',
                             timestamp: performance.now(), axes: [x, 0, 0, 0], buttons: botones }];
  }, x);
  const conPad = await mover(pagina, () => pad(-1), () => pad(0));
  comprobar(conPad < -20, `a pad's stick pushed left walks character 1 left (${conPad} pixels)`);
  const enReposo = await mover(pagina, async () => {}, async () => {});
  comprobar(Math.abs(enReposo) < 20, `the stick at rest moves nothing (${enReposo} pixels)`);
  await contexto.close();

  // Damaged or blocked storage: one clear note, the defaults, and the game
  // plays with them.
  for (const [como, preparar, motivo] of [
    ['damaged', () => localStorage.setItem('tumbleon-ajustes', '{"nivel":"imposible","volumen":"x"'), /damaged/],
    ['wrong values', () => localStorage.setItem('tumbleon-ajustes',
      JSON.stringify({ nivel: 'normal', volumen: 10, teclas: [{ izquierda: ['left'] }, {}] })), /damaged/],
    ['blocked', () => Object.defineProperty(window, 'localStorage', { get() { throw new Error('blocked'); } }), /blocked/]
  ]) {
    const otro = await navegador.newContext({ viewport: { width: 1024, height: 800 } });
    await otro.addInitScript(preparar);
    const p = await otro.newPage();
    vigilar(p, como);
    await p.goto(url);
    await p.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
    await p.click('#botonAjustes');
    const nota = await p.textContent('#ajustes .nota');
    const ajustes = await p.evaluate(() => ajustesTumbleon.ajustes());
    comprobar(motivo.test(nota) && ajustes.nivel === 'normal' && ajustes.teclas[0].derecha[0] === 'right',
      `${como} storage: a note and the defaults (${nota})`);
    await p.click('#cerrarAjustes');
    comprobar(await empezar(p), `${como} storage: the game plays`);
    const d = await mover(p, () => p.keyboard.down('ArrowRight'), () => p.keyboard.up('ArrowRight'));
    comprobar(d > 20, `${como} storage: the default keys work (${d} pixels)`);
    await otro.close();
  }
} finally {
  await navegador.close();
}
terminar();
