// The floor under the page's presentation: a bare page that runs nothing
// but a 640x480 picture shown at the page's size, changed at every
// animation frame in given areas and handed to the browser one way or
// another, measured as bench/web_cpu.mjs measures the page (every process of
// a fresh headless Chromium, one core = 100 %), each way in its own browser,
// rounds interleaved (each round starts one way further on).
//   node bench/web_suelo.mjs [--rondas N] [--segundos S] [--ancho W --alto H] [--movil]
//        [--lienzo WxH] [--areas FILE] [--capturas DIR] [FORMA ...]
// --lienzo: the canvas's CSS box, the picture inside it 4:3 (`object-fit:
// contain`, as on the page; by default 1024x601.875, the page's at
// 1024x800); --areas: a JSON list of animation frames, each a list of
// [x, y, w, h], played in a loop (what the page put, as `bench/web_cpu.mjs
// --areas FILE` records it, with the canvas's box as `lienzo`; by default
// three areas of 19,000 pixels in all); --capturas: a screenshot of each way
// in its first round goes there. FORMA, by default all of them:
//   nada        nothing drawn, the animation frames only
//   put         a 2D canvas, one putImageData per area (today's page)
//   put-liso    the same without `image-rendering: pixelated`
//   put-nativo  a 2D canvas the size of the picture on the screen (in the
//               screen's pixels), each area put on a 640x480 canvas apart
//               and drawn scaled (drawImage, no smoothing)
//   put-1x      put on a canvas shown at 640x480 CSS pixels, not scaled
//               (not the page's: what the scaling costs)
//   mapa        a `bitmaprenderer` canvas given the whole picture as an
//               ImageBitmap (createImageBitmap) in each frame that changes
//   gl1         WebGL: one texSubImage2D per area (copied out first), the
//               texture drawn as one quad, nearest filtering, no alpha, no
//               antialiasing, the drawing buffer not preserved
//   gl2         the same in WebGL2, each area straight from the picture
//               (UNPACK_ROW_LENGTH)
//   gl2-conservar  gl2 drawing only in frames that change something, the
//               drawing buffer preserved
//   gl2-nativo  gl2 with a drawing buffer the size of the picture on the
//               screen, scaled by the quad
//   gl2-aa      gl2 with the defaults: alpha and antialiasing
// Prints one line per run (with its busiest processes and threads, one core
// = 100) and a table of medians.
// Run from anywhere; playwright-core comes from tests/web (npm ci there).
import { readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';

// tests/web/comun.mjs reads its URL, FUENTES and CAPTURAS from the command
// line when loaded: it is given the project's folder and no URL.
const linea = process.argv;
process.argv = [...linea.slice(0, 2), '', fileURLToPath(new URL('..', import.meta.url)), tmpdir()];
const { cpuNavegador, cpuPorHilo, lanzarNavegador } = await import('../tests/web/comun.mjs');
process.argv = linea;

const argumento = (nombre, otro) => {
  const i = process.argv.indexOf(nombre);
  return i > 0 ? process.argv[i + 1] : otro;
};
const conValor = new Set(['--rondas', '--segundos', '--ancho', '--alto', '--lienzo', '--areas', '--capturas']);
const carpeta = argumento('--capturas', null);
const TODAS = ['nada', 'put', 'put-liso', 'put-nativo', 'put-1x', 'mapa', 'gl1', 'gl2', 'gl2-conservar', 'gl2-nativo', 'gl2-aa'];
const formas = process.argv.slice(2).filter((a, i, v) => !a.startsWith('--') && !conValor.has(v[i - 1]));
for (const f of formas) if (!TODAS.includes(f)) throw new Error(`unknown way ${f}: ${TODAS.join(' ')}`);
if (!formas.length) formas.push(...TODAS);
const rondas = Number(argumento('--rondas', 5)), segundos = Number(argumento('--segundos', 8));
const ancho = Number(argumento('--ancho', 1024)), alto = Number(argumento('--alto', 800));
const movil = process.argv.includes('--movil');
const [lienzoAncho, lienzoAlto] = argumento('--lienzo', '1024x601.875').split('x').map(Number);
const areas = argumento('--areas', null)
  ? JSON.parse(readFileSync(argumento('--areas'), 'utf8'))
  : [[[40, 20, 320, 30], [150, 300, 70, 67], [420, 300, 70, 67]]];

// The bare page: `forma`, the canvas's CSS size, the areas.
const pagina = (forma) => `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #10141c; }
body { display: flex; align-items: center; justify-content: center; }
canvas { display: block; width: ${forma === 'put-1x' ? 640 : lienzoAncho}px; height: ${forma === 'put-1x' ? 480 : lienzoAlto}px;
         object-fit: contain; ${forma === 'put-liso' ? '' : 'image-rendering: pixelated;'} }</style>
<canvas id="c" width="640" height="480"></canvas>
<script>
const forma = ${JSON.stringify(forma)}, areas = ${JSON.stringify(areas)};
const W = 640, H = 480, lienzo = document.getElementById('c');
const memoria = new Uint8ClampedArray(W * H * 4), palabras = new Uint32Array(memoria.buffer);
for (let i = 0; i < palabras.length; i++) palabras[i] = 0xff000000 | (i * 2654435761 >>> 8);
let cuadro = 0, dibujar = () => {};
// Changes the pixels of the frame's areas, as the game's drawing would.
const cambiar = (lista) => {
  for (const [x, y, w, h] of lista) {
    for (let f = y; f < y + h; f++) palabras.fill(0xff000000 | (cuadro * 40503 + f * 977), f * W + x, f * W + x + w);
  }
};
// The picture's size on the screen, in the screen's pixels.
const escala = Math.min(${lienzoAncho} / W, ${lienzoAlto} / H) * devicePixelRatio;
const nativa = () => { lienzo.width = Math.round(W * escala); lienzo.height = Math.round(H * escala); };
if (forma.startsWith('put')) {
  const nativo = forma === 'put-nativo';
  if (nativo) nativa();
  const destino = lienzo.getContext('2d');
  const aparte = nativo ? document.createElement('canvas') : lienzo;
  if (nativo) { aparte.width = W; aparte.height = H; }
  const ctx = nativo ? aparte.getContext('2d') : destino;
  const imagen = new ImageData(memoria, W, H);
  ctx.putImageData(imagen, 0, 0);
  const kx = lienzo.width / W, ky = lienzo.height / H;
  if (nativo) { destino.imageSmoothingEnabled = false; destino.drawImage(aparte, 0, 0, lienzo.width, lienzo.height); }
  dibujar = (lista) => {
    for (const [x, y, w, h] of lista) {
      ctx.putImageData(imagen, 0, 0, x, y, w, h);
      if (nativo) destino.drawImage(aparte, x, y, w, h, x * kx, y * ky, w * kx, h * ky);
    }
  };
} else if (forma === 'mapa') {
  const ctx = lienzo.getContext('bitmaprenderer');
  const imagen = new ImageData(memoria, W, H);
  let ocupado = false;
  dibujar = (lista) => {
    if (!lista.length || ocupado) return;
    ocupado = true;
    createImageBitmap(imagen).then((mapa) => { ctx.transferFromImageBitmap(mapa); ocupado = false; });
  };
} else if (forma.startsWith('gl')) {
  const dos = forma !== 'gl1';
  const opciones = forma === 'gl2-aa' ? {} : { alpha: false, antialias: false, depth: false, stencil: false,
    preserveDrawingBuffer: forma === 'gl2-conservar' };
  const gl = lienzo.getContext(dos ? 'webgl2' : 'webgl', opciones);
  if (!gl) throw new Error('no ' + (dos ? 'webgl2' : 'webgl'));
  if (forma === 'gl2-nativo') nativa();
  const sombreador = (tipo, texto) => {
    const s = gl.createShader(tipo); gl.shaderSource(s, texto); gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  };
  const programa = gl.createProgram();
  gl.attachShader(programa, sombreador(gl.VERTEX_SHADER,
    'attribute vec2 p; varying vec2 t; void main() { t = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }'));
  gl.attachShader(programa, sombreador(gl.FRAGMENT_SHADER,
    'precision mediump float; uniform sampler2D m; varying vec2 t; void main() { gl_FragColor = texture2D(m, t); }'));
  gl.linkProgram(programa);
  gl.useProgram(programa);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
  for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, W, H, 0, gl.RGBA, gl.UNSIGNED_BYTE, memoria);
  gl.viewport(0, 0, lienzo.width, lienzo.height);
  if (dos) gl.pixelStorei(gl.UNPACK_ROW_LENGTH, W);
  const aparte = new Uint8Array(W * H * 4);
  const quad = () => gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  quad();
  dibujar = (lista) => {
    for (const [x, y, w, h] of lista) {
      if (dos) {
        gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x); gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, memoria);
      } else {
        const fila = w * 4;
        for (let f = 0; f < h; f++) aparte.set(memoria.subarray(((y + f) * W + x) * 4, ((y + f) * W + x) * 4 + fila), f * fila);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, aparte.subarray(0, fila * h));
      }
    }
    if (lista.length || forma !== 'gl2-conservar') quad();
  };
}
const paso = () => {
  const lista = forma === 'nada' ? [] : areas[cuadro % areas.length];
  cambiar(lista);
  dibujar(lista);
  cuadro++;
  requestAnimationFrame(paso);
};
requestAnimationFrame(paso);
</script>`;

const mediana = (v) => { const s = v.slice().sort((a, b) => a - b); const n = s.length;
  return n % 2 ? s[n >> 1] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const porForma = Object.fromEntries(formas.map((f) => [f, []]));
const pixeles = areas.reduce((t, c) => t + c.reduce((u, [, , w, h]) => u + w * h, 0), 0) / areas.length;
console.log(`== bare page ${ancho}x${alto}${movil ? ' (phone)' : ''}, canvas ${lienzoAncho}x${lienzoAlto} CSS px, ` +
  `${areas.length} frames of areas, ${Math.round(pixeles)} pixels a frame, ${rondas} rounds of ${segundos} s ==`);
for (let r = 0; r < rondas; r++) {
  for (let k = 0; k < formas.length; k++) {
    const forma = formas[(k + r) % formas.length];
    const navegador = await lanzarNavegador();
    try {
      const contexto = await navegador.newContext(movil
        ? { viewport: { width: ancho, height: alto }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }
        : { viewport: { width: ancho, height: alto } });
      const p = await contexto.newPage();
      const errores = [];
      p.on('pageerror', (e) => errores.push(e.message));
      await p.setContent(pagina(forma));
      await p.waitForTimeout(2000);
      if (errores.length) throw new Error(`${forma}: ${errores.join('; ')}`);
      const c0 = cpuNavegador(), h0 = cpuPorHilo(), t0 = Date.now();
      await p.waitForTimeout(segundos * 1000);
      const s = (Date.now() - t0) / 1000;
      const cpu = (cpuNavegador() - c0) / s * 100;
      // By process, then by thread (numbered workers, SwiftShader's, as one).
      const porTipo = {}, porHilo = {};
      for (const [k, v] of Object.entries(cpuPorHilo())) {
        const d = (v - (h0[k] || 0)) / s * 100, tipo = k.split('/')[0], hilo = k.replace(/<\d+>$/, '<n>');
        porTipo[tipo] = (porTipo[tipo] || 0) + d;
        porHilo[hilo] = (porHilo[hilo] || 0) + d;
      }
      const primeros = (o, n) => Object.entries(o).filter(([, v]) => v >= 0.3).sort((a, b) => b[1] - a[1]).slice(0, n)
        .map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ');
      const hilos = [primeros(porTipo, 4), primeros(porHilo, 4)];
      const cuadros = await p.evaluate(() => new Promise((listo) => {
        let n = 0;
        const t0 = performance.now();
        const uno = (t) => { if (t - t0 >= 2000) listo(Math.round(n / ((t - t0) / 1000) * 10) / 10); else { n++; requestAnimationFrame(uno); } };
        requestAnimationFrame(uno);
      }));
      porForma[forma].push(cpu);
      if (carpeta && r === 0) await p.screenshot({ path: `${carpeta}/suelo-${forma}.png` });
      console.log(`round ${r + 1} ${forma}: ${cpu.toFixed(1)} %, ${cuadros} animation frames/s, load ${readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}; ${hilos.join('; ')}`);
    } finally {
      await navegador.close();
    }
  }
}
console.log('| Way | Median CPU | Range |');
console.log('|---|---:|---|');
for (const f of formas) {
  const v = porForma[f];
  console.log(`| ${f} | ${mediana(v).toFixed(1)} % | ${Math.min(...v).toFixed(1)} to ${Math.max(...v).toFixed(1)} % |`);
}
