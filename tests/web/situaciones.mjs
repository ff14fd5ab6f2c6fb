// The page where players really are: a broken or slow connection, storage
// blocked, a browser that keeps the sound suspended, the page hidden when
// the game starts or during its title, the music missing, phones held
// sideways. Each in a fresh browser context of its own.
//   node situaciones.mjs URL FUENTES CAPTURAS
import { join } from 'node:path';
import {
  capturas, comprobar, esCancha, esTitulo, esperarLienzo, lanzarNavegador, terminar, url, vigilar
} from './comun.mjs';

const navegador = await lanzarNavegador();
const listo = (pagina) => pagina.waitForSelector('body[data-listo="1"]', { state: 'attached', timeout: 60000 });
// The page hidden (or shown again), as the browser tells it.
const ocultar = (pagina, oculta) => pagina.evaluate((oculta) => {
  Object.defineProperty(document, 'hidden', { value: oculta, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: oculta ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, oculta);
// Whether any sound of the game is sounding: the music or a channel.
const sonando = (pagina) => pagina.evaluate(() =>
  [SDL.music.audio, ...SDL.channels.map((c) => c.audio)].some((a) => a && !a.paused));

try {
  // --- A failed download says so and offers "Try again"; a cut-off one too.
  for (const [como, archivo, responder] of [
    ['index.data missing', 'index.data', (ruta) => ruta.fulfill({ status: 404, body: 'Not found' })],
    ['index.wasm missing', 'index.wasm', (ruta) => ruta.fulfill({ status: 404, body: 'Not found' })],
    ['index.data cut off', 'index.data', async (ruta) => {
      const r = await ruta.fetch();
      ruta.fulfill({ response: r, body: (await r.body()).subarray(0, 1 << 20) });
    }],
    ['index.wasm cut off', 'index.wasm', async (ruta) => {
      const r = await ruta.fetch();
      ruta.fulfill({ response: r, body: (await r.body()).subarray(0, 50000) });
    }]
  ]) {
    const contexto = await navegador.newContext({ viewport: { width: 800, height: 600 } });
    const pagina = await contexto.newPage();
    await pagina.route('**/' + archivo, responder);
    await pagina.goto(url);
    const visto = await pagina.waitForSelector('#fallo', { state: 'visible', timeout: 20000 }).then(() => true, () => false);
    const texto = visto ? await pagina.locator('#motivo').innerText() : '';
    comprobar(visto && texto.includes(archivo) && await pagina.isVisible('#reintentar:text("Try again")') &&
      !(await pagina.isVisible('#aviso')), `${como}: the page says so and offers "Try again" (${texto})`);
    if (como === 'index.data missing' && visto) {
      await pagina.screenshot({ path: join(capturas, 'fallo-carga-pagina.png') });
      await pagina.unroute('**/' + archivo);
      await pagina.click('#reintentar');
      comprobar(await listo(pagina).then(() => true, () => false), '"Try again" loads the game once the file is there');
    }
    await contexto.close();
  }

  // --- A slow connection: the bytes downloaded show while the page loads
  // (every text the progress line takes is kept as it changes).
  {
    const contexto = await navegador.newContext();
    await contexto.addInitScript(() => {
      window.progresos = [];
      document.addEventListener('DOMContentLoaded', () => {
        const linea = document.getElementById('progreso');
        new MutationObserver(() => window.progresos.push(linea.textContent))
          .observe(linea, { childList: true, characterData: true, subtree: true });
      });
    });
    const pagina = await contexto.newPage();
    const cdp = await contexto.newCDPSession(pagina);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 50, downloadThroughput: 2 * 1024 * 1024, uploadThroughput: 1024 * 1024 });
    await pagina.goto(url);
    await listo(pagina);
    const vistos = [...new Set(await pagina.evaluate(() => window.progresos))]
      .filter((t) => /^Loading… [\d.]+ of [\d.]+ MB$/.test(t));
    comprobar(vistos.length >= 3, `a slow download shows its progress in bytes (${vistos.slice(0, 4).join(' | ')}…)`);
    await contexto.close();
  }

  // --- Storage blocked: the page plays on without it.
  {
    const contexto = await navegador.newContext();
    await contexto.addInitScript(() => {
      for (const nombre of ['sessionStorage', 'localStorage']) {
        Object.defineProperty(window, nombre, { get() { throw new DOMException('The access is denied.', 'SecurityError'); } });
      }
    });
    const pagina = await contexto.newPage();
    vigilar(pagina, 'storage blocked');
    await pagina.goto(url);
    const cargada = await listo(pagina).then(() => true, () => false);
    await pagina.keyboard.press('Enter');
    await pagina.click('#dosJugadores');
    comprobar(cargada && (await esperarLienzo(pagina, esTitulo, 5000)).bien &&
      await pagina.getAttribute('#dosJugadores', 'aria-pressed') === 'true', 'with storage blocked the game loads and plays');
    await contexto.close();
  }

  // --- A browser that keeps the sound suspended: the title still ends on
  // time, and the Mute button says the sound is off.
  {
    const contexto = await navegador.newContext();
    await contexto.addInitScript(() => {
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...a) { super(...a); Original.prototype.suspend.call(this); }
      };
      Original.prototype.resume = () => Promise.resolve();
    });
    const pagina = await contexto.newPage();
    vigilar(pagina, 'sound suspended');
    await pagina.goto(url);
    await listo(pagina);
    await pagina.keyboard.press('Enter');
    const cancha = await esperarLienzo(pagina, esCancha, 20000);
    const boton = [await pagina.locator('#silencio').innerText(), await pagina.getAttribute('#silencio', 'aria-pressed')];
    comprobar(cancha.bien && boton.join() === 'Unmute,true',
      `with the sound kept suspended the title ends and Mute says the sound is off (${boton})`);
    await contexto.close();
  }

  // --- Hidden when the game starts, or during its title: the game is
  // paused, nothing sounds; shown again, it goes on with its music.
  for (const [como, antes] of [['hidden when the game starts', true], ['hidden during the title', false]]) {
    const contexto = await navegador.newContext();
    const pagina = await contexto.newPage();
    vigilar(pagina, como);
    await pagina.goto(url);
    await listo(pagina);
    if (antes) await ocultar(pagina, true);
    await pagina.keyboard.press('Enter');
    if (!antes) {
      await pagina.waitForTimeout(500);
      await ocultar(pagina, true);
    }
    await pagina.waitForTimeout(6000);  // longer than the jingle and the title's pause
    const oculta = [await pagina.evaluate(() => window.Tumbleon?.juego.enPausa()), await sonando(pagina)];
    await ocultar(pagina, false);
    const cancha = await esperarLienzo(pagina, esCancha, 20000);
    await pagina.waitForTimeout(300);
    comprobar(oculta.join() === '1,false', `${como}: paused, and nothing sounds (${oculta})`);
    comprobar(cancha.bien && await sonando(pagina), `${como}: shown again, the game goes on with its music`);
    await contexto.close();
  }

  // --- No music (missing, or a file the game refuses): the page plays on
  // in silence, as the desktop game does.
  for (const [como, quitar] of [
    ['missing', () => FS.unlink('/ima/musica.wav')],
    ['refused', () => FS.writeFile('/ima/musica.wav', 'RIFF\u0004\u0000\u0000\u0000WAVE')]
  ]) {
    const contexto = await navegador.newContext();
    const pagina = await contexto.newPage();
    vigilar(pagina, `music ${como}`);
    await pagina.goto(url);
    await listo(pagina);
    await pagina.evaluate(quitar);
    await pagina.keyboard.press('Enter');
    comprobar((await esperarLienzo(pagina, esCancha, 20000)).bien, `music ${como}: the game plays on in silence`);
    await contexto.close();
  }

  // --- Phones held sideways take the whole height for the court, with the
  // buttons beside it; upright, the whole width. No button covers the
  // court above its floor (where the ball and the characters go).
  const SUELO_BAJO = 440;  // game pixels: below this line only the floor
  for (const [ancho, alto] of [[568, 320], [740, 360], [844, 390], [390, 844]]) {
    const tumbado = ancho > alto;
    const contexto = await navegador.newContext({
      viewport: { width: ancho, height: alto }, deviceScaleFactor: 2, isMobile: true, hasTouch: true
    });
    const pagina = await contexto.newPage();
    vigilar(pagina, `${ancho}x${alto}`);
    await pagina.goto(url);
    await listo(pagina);
    if (ancho === 568) {
      await pagina.tap('#aviso');
      await esperarLienzo(pagina, esCancha, 20000);
      await pagina.screenshot({ path: join(capturas, `movil-tumbado-${ancho}x${alto}.png`) });
    }
    const medida = await pagina.evaluate(() => {
      const caja = document.getElementById('canvas').getBoundingClientRect();
      const escala = Math.min(caja.width / 640, caja.height / 480);
      const cancha = { x: caja.x + (caja.width - 640 * escala) / 2, y: caja.y + (caja.height - 480 * escala) / 2, escala };
      // The buttons on offer now (a hidden one, as the replay's own or
      // "Download replay" before there is one, takes no room).
      const botones = Array.from(document.querySelectorAll('#tactil button, #barra button'))
        .filter((b) => b.getClientRects().length > 0)
        .map((b) => { const r = b.getBoundingClientRect(); return { n: b.textContent, x: r.x, y: r.y, w: r.width, h: r.height }; });
      return {
        cancha, botones, leyenda: document.getElementById('leyenda').getBoundingClientRect().height,
        alto: document.documentElement.scrollHeight
      };
    });
    const { cancha, botones } = medida;
    const lado = 640 * cancha.escala, arriba = 480 * cancha.escala;
    const tapan = botones.filter((b) => b.w === 0 || b.x < 0 || b.y < 0 || b.x + b.w > ancho + 0.5 || b.y + b.h > alto + 0.5 ||
      (b.x < cancha.x + lado && b.x + b.w > cancha.x && b.y < cancha.y + SUELO_BAJO * cancha.escala && b.y + b.h > cancha.y));
    comprobar(tumbado ? Math.abs(arriba - alto) <= 1 && medida.leyenda === 0 : Math.abs(lado - ancho) <= 1,
      `${ancho}x${alto}: the court takes the whole ${tumbado ? 'height, the legend folded away' : 'width'} (${Math.round(lado)}x${Math.round(arriba)})`);
    comprobar(tapan.length === 0 && medida.alto <= alto,
      `${ancho}x${alto}: every button shows whole, none over the court above its floor, nothing to scroll (${JSON.stringify(tapan)})`);
    await contexto.close();
  }
} finally {
  await navegador.close();
}
terminar();
