// The page's CPU while a match plays, measured as tests/web/pagina.mjs
// --medir does (the court, "2 players" on so the clouds drift and both
// characters stand, no key held, 10 s; every process of a fresh headless
// Chromium, one core = 100 %), at a chosen viewport, without the checks
// around it. Prints one line "CPU_WEB {json}": the browser's CPU share, the
// share of each of its threads (by name, summed over processes), the game's
// own frames per second, and the browser's animation frames per second
// (requestAnimationFrame callbacks, counted for 3 s after the CPU window).
// With --perfil FILE it also records, after that, 5 s of the page's
// JavaScript/wasm (Chromium's sampling profiler) and a trace of the
// renderer and compositor, and writes their summary to FILE.json (the
// measures, the largest entries of the profile by their own samples, and
// each thread's largest trace events by their own time, ms per second).
// With --areas FILE it also writes to FILE the areas put onto the page's
// canvas during the CPU window, a JSON list of animation frames, each a
// list of [x, y, w, h] (bench/web_suelo.mjs --areas plays them), and gives
// the canvas's CSS box (`lienzo`). With --en-linea PARTIDA the match is
// online instead: the page (URL served by `tumbleon-sala --pagina`) hosts a
// room and the desktop's runner PARTIDA joins it through the relay and
// plays its scripted player; the room's box is hidden, the page's player
// holds no key.
//   node bench/web_cpu.mjs URL FUENTES CAPTURAS [--ancho W --alto H] [--movil] [--perfil FILE] [--areas FILE]
//        [--en-linea PARTIDA]
// Run from anywhere; playwright-core comes from tests/web (npm ci there).
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  capturas, cpuNavegador, cpuPorHilo, esCancha, esCanchaEnLinea, esperarLienzo, fuentes, lanzarNavegador, lienzo, url
} from '../tests/web/comun.mjs';

const argumento = (nombre, otro) => {
  const i = process.argv.indexOf(nombre);
  return i > 0 ? process.argv[i + 1] : otro;
};
const ancho = Number(argumento('--ancho', 1024)), alto = Number(argumento('--alto', 800));
const movil = process.argv.includes('--movil');
const perfil = argumento('--perfil', null);
const enLinea = argumento('--en-linea', null);
const areas = argumento('--areas', null);
let invitado = null;
const SEGUNDOS = 10;

const navegador = await lanzarNavegador();
const medidas = { ancho, alto, movil, enLinea: enLinea !== null };
try {
  const contexto = await navegador.newContext(movil
    ? { viewport: { width: ancho, height: alto }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }
    : { viewport: { width: ancho, height: alto } });
  const pagina = await contexto.newPage();
  const fps = [];
  pagina.on('console', (m) => {
    const f = /^Frames per segon: (\d+)$/.exec(m.text());
    if (f) fps.push(Number(f[1]));
  });
  if (areas) {
    // Each putImageData onto the page's canvas while asked, by animation frame.
    await pagina.addInitScript(() => {
      const poner = CanvasRenderingContext2D.prototype.putImageData;
      let actual = null;
      window.areasPuestas = null;
      const cuadro = () => {
        if (window.areasPuestas) window.areasPuestas.push(actual = []);
        requestAnimationFrame(cuadro);
      };
      requestAnimationFrame(cuadro);
      CanvasRenderingContext2D.prototype.putImageData = function (imagen, dx, dy, x, y, w, h) {
        if (actual && window.areasPuestas && this.canvas.id === 'canvas') {
          actual.push(arguments.length > 3 ? [x, y, w, h] : [0, 0, imagen.width, imagen.height]);
        }
        return poner.apply(this, arguments);
      };
    });
  }
  await pagina.goto(url);
  await pagina.waitForSelector('body[data-listo="1"]', { timeout: 60000 });
  if (enLinea) {
    await pagina.evaluate(() => redTumbleon.ponerExtra(['--tics', '1000000']));
    await pagina.click('#botonRed');
    await pagina.click('#redAnfitrion');
    const codigo = await (await pagina.waitForSelector('#salaRed strong', { timeout: 30000 })).textContent();
    // Started by a shell that leaves it behind, so that it is no process
    // below this one: the browser's CPU does not count the runner's.
    invitado = Number(execFileSync('/bin/sh', ['-c', '"$0" "$@" >/dev/null 2>&1 & echo $!', enLinea, '--unirse',
      url.replace(/^http/, 'ws').replace(/\/$/, ''), codigo, '--semilla', '23'], { cwd: fuentes, encoding: 'utf8' }));
    await pagina.click('#ocultarSala');
  } else if (movil) await pagina.tap('#aviso'); else await pagina.keyboard.press('Enter');
  const cancha = await esperarLienzo(pagina, enLinea ? esCanchaEnLinea : esCancha, 30000);
  if (!cancha.bien) throw new Error('the court did not show');
  if (!enLinea) {
    if (movil) await pagina.tap('#dosJugadores'); else await pagina.click('#dosJugadores');
  }
  // Online, the other player joins and the match begins meanwhile.
  await pagina.waitForTimeout(enLinea ? 2500 : 800);
  await pagina.screenshot({ path: join(capturas, `cpu-${ancho}x${alto}.png`) });

  fps.length = 0;
  if (areas) await pagina.evaluate(() => { window.areasPuestas = []; });
  const h0 = cpuPorHilo(), c0 = cpuNavegador(), r0 = Date.now();
  await pagina.waitForTimeout(SEGUNDOS * 1000);
  const segundos = (Date.now() - r0) / 1000;
  medidas.cpuNavegador = (cpuNavegador() - c0) / segundos;
  const h1 = cpuPorHilo();
  medidas.hilos = Object.fromEntries(Object.entries(h1)
    .map(([k, v]) => [k, Math.round((v - (h0[k] || 0)) / segundos * 1000) / 10])
    .filter(([, v]) => v >= 0.5).sort((a, b) => b[1] - a[1]));
  medidas.fps = fps.slice();
  if (areas) {
    // The frame cut at each end is left out.
    const lista = await pagina.evaluate(() => { const l = window.areasPuestas; window.areasPuestas = null; return l; });
    writeFileSync(areas, JSON.stringify(lista.slice(1, -1)));
    medidas.lienzo = await pagina.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return `${r.width}x${r.height}`;
    });
  }
  medidas.cuadrosAnimacion = await pagina.evaluate(() => new Promise((listo) => {
    let n = 0;
    const t0 = performance.now();
    const cuadro = (t) => {
      if (t - t0 >= 3000) { listo(Math.round(n / ((t - t0) / 1000) * 10) / 10); return; }
      n++;
      requestAnimationFrame(cuadro);
    };
    requestAnimationFrame(cuadro);
  }));
  if (!(enLinea ? esCanchaEnLinea : esCancha)(await lienzo(pagina))) throw new Error('the court is gone');

  if (perfil) {
    // The page's JavaScript and wasm, sampled every 100 µs.
    const cdp = await contexto.newCDPSession(pagina);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    await pagina.waitForTimeout(5000);
    const { profile } = await cdp.send('Profiler.stop');
    const propio = new Map();
    const porId = new Map(profile.nodes.map((n) => [n.id, n]));
    const cuenta = new Map();
    for (const s of profile.samples) cuenta.set(s, (cuenta.get(s) || 0) + 1);
    let total = 0;
    for (const [id, n] of cuenta) {
      const f = porId.get(id).callFrame;
      const nombre = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber + 1}`;
      propio.set(nombre, (propio.get(nombre) || 0) + n);
      total += n;
    }
    const js = [...propio].sort((a, b) => b[1] - a[1]).slice(0, 25)
      .map(([nombre, n]) => ({ nombre, porCiento: Math.round(n / total * 1000) / 10 }));

    // Renderer and compositor: 3 s of trace, the time of each thread's
    // top-level events by name.
    await navegador.startTracing(pagina, {
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu', 'viz',
        'toplevel', 'v8', 'disabled-by-default-devtools.timeline.frame']
    });
    await pagina.waitForTimeout(3000);
    const traza = JSON.parse((await navegador.stopTracing()).toString());
    const eventos = traza.traceEvents || traza;
    const nombresHilo = new Map();
    for (const e of eventos) {
      if (e.ph === 'M' && e.name === 'thread_name') nombresHilo.set(`${e.pid}:${e.tid}`, e.args.name);
    }
    // Complete events ('X') per thread: each one's own time (its duration
    // less that of the events inside it), in the thread's CPU time where
    // the trace has it, summed by name.
    const porHilo = new Map();
    const pilas = new Map();
    const cerrar = (h, e) => {
      const propio = Math.max(0, (e.tdur ?? e.dur) - e.hijos);
      h.total += propio;
      h.nombres.set(e.name, (h.nombres.get(e.name) || 0) + propio);
    };
    for (const e of eventos.filter((e) => e.ph === 'X' && e.dur).sort((a, b) => a.ts - b.ts || b.dur - a.dur)) {
      const clave = `${e.pid}:${e.tid}`;
      if (!porHilo.has(clave)) { porHilo.set(clave, { nombres: new Map(), total: 0 }); pilas.set(clave, []); }
      const h = porHilo.get(clave), pila = pilas.get(clave);
      while (pila.length && pila[pila.length - 1].ts + pila[pila.length - 1].dur <= e.ts) cerrar(h, pila.pop());
      const nuevo = { name: e.name, ts: e.ts, dur: e.dur, tdur: e.tdur, hijos: 0 };
      if (pila.length) pila[pila.length - 1].hijos += e.tdur ?? e.dur;
      pila.push(nuevo);
    }
    for (const [clave, pila] of pilas) while (pila.length) cerrar(porHilo.get(clave), pila.pop());
    const trazaResumen = [...porHilo].map(([clave, h]) => ({
      hilo: nombresHilo.get(clave) || clave,
      msPorSegundo: Math.round(h.total / 3000 * 10) / 10,
      eventos: [...h.nombres].sort((a, b) => b[1] - a[1]).slice(0, 12)
        .map(([n, us]) => `${n} ${Math.round(us / 3000 * 10) / 10}`)
    })).filter((h) => h.msPorSegundo >= 1).sort((a, b) => b.msPorSegundo - a.msPorSegundo);
    writeFileSync(perfil + '.json', JSON.stringify({ medidas, js, traza: trazaResumen }, null, 1));
  }
} finally {
  await navegador.close();
  if (invitado) { try { process.kill(invitado, 'SIGKILL'); } catch { /* gone */ } }
}
console.log('CPU_WEB ' + JSON.stringify(medidas));
