// What every browser test of the web build shares: the command line, the
// game's pictures, the comparison of canvas regions with them, the tally of
// checks and the console watch. A test file imports it, launches Chromium
// with lanzarNavegador, checks with comprobar and ends with terminar.
//   node FILE.mjs URL FUENTES CAPTURAS [--medir]
// URL: the served build; FUENTES: the project's folder (ima/); CAPTURAS: a
// folder for the screenshots. Each file ends with a line
// "web: N passed, N failed" and exits 1 when a check failed.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const [url, fuentes, capturas] = process.argv.slice(2);
export const medir = process.argv.includes('--medir');
mkdirSync(capturas, { recursive: true });

export const ANCHO = 640, ALTO = 480;
// A picture of the game's folder as RGB bytes (ImageMagick reads the BMP).
export const imagen = (nombre) => execFileSync('convert', [join(fuentes, 'ima', nombre), '-depth', '8', 'rgb:-'],
  { maxBuffer: 4 << 20 });
// The pictures with words as an English page shows them (ima/en/; the
// Spanish ones are those of ima/): the title and end as the game makes
// them, their band of words (BANDAS_DE_PALABRAS, src/juego/idioma.h) over
// ima/'s.
const bandas = Object.fromEntries([...readFileSync(join(fuentes, 'src', 'juego', 'idioma.h'), 'utf8')
  .matchAll(/^ *\{"([a-z]+\.bmp)", (\d+), (\d+), \d+, \d+\},$/gm)].map((m) => [m[1], [m[2], m[3]]]));
const enIngles = (nombre) => bandas[nombre]
  ? execFileSync('convert', [join(fuentes, 'ima', nombre), join(fuentes, 'ima', 'en', nombre), '-geometry',
    `+${bandas[nombre][0]}+${bandas[nombre][1]}`, '-composite', '-depth', '8', 'rgb:-'], { maxBuffer: 4 << 20 })
  : imagen('en/' + nombre);
export const INICIO = enIngles('inicio.bmp'), FONDO = imagen('fondo.bmp'), FIN = enIngles('fin.bmp');
export const PAUSA = enIngles('pausa.bmp');

// Pixels of a region (w, h, x, y) that differ between two RGB pictures by
// more than 4 % (ImageMagick's -fuzz measure), as the X window test counts.
export function diferencia(a, b, [w, h, x0, y0]) {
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
export const TITULO = [400, 200, 120, 140];   // the middle of the title picture
export const SUELO = [640, 40, 0, 440];        // the floor below the characters' feet
export const TODO = [640, 480, 0, 0];
export const SOBRE_EL_SUELO = 410;  // lowest orange pixel of character 1 standing: 417 (its shoes are red)

// A character on screen: the pixels of its body's colour (`cuerpo`) that are
// not the background's, as centre x and lowest y; null when none shows.
export function personaje(rgb, cuerpo) {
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
export const personaje1 = (rgb) => personaje(rgb, (r, g, b) => r >= 235 && g >= 150 && g <= 195 && b <= 110);  // orange
export const personaje2 = (rgb) => personaje(rgb, (r, g, b) => r >= 70 && r <= 150 && g >= 170 && b <= 110);   // green

// Pixels of the pause mark (ima/en/pausa.bmp, centred, its magenta keyed out)
// that the canvas does not show.
export const PAUSA_ANCHO = 260, PAUSA_ALTO = 100;
export function faltaMarca(rgb) {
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
export function comprobar(bien, texto) {
  if (bien) { pasadas++; console.log('PASS: ' + texto); } else { fallos++; console.log('FAIL: ' + texto); }
}
export const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

// What the game has drawn: the canvas as RGB bytes, also saved as a PNG.
export async function lienzo(pagina, nombre) {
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
export async function esperarLienzo(pagina, condicion, ms) {
  const fin = Date.now() + ms;
  let rgb;
  do {
    rgb = await lienzo(pagina);
    if (condicion(rgb)) return { rgb, bien: true };
    await esperar(50);
  } while (Date.now() < fin);
  return { rgb, bien: false };
}
export const esCancha = (rgb) => diferencia(rgb, FONDO, SUELO) <= 200 && diferencia(rgb, INICIO, SUELO) >= 2000;
export const esTitulo = (rgb) => diferencia(rgb, INICIO, TITULO) <= 400;
// The court during an online match: the game writes the round trip over
// the floor's left part (its bottom-left corner), so only the right part
// (x from 380) is compared, with the thresholds scaled to its width.
export const SUELO_DERECHO = [260, 40, 380, 440];
export const esCanchaEnLinea = (rgb) => diferencia(rgb, FONDO, SUELO_DERECHO) <= 80 &&
  diferencia(rgb, INICIO, SUELO_DERECHO) >= 800;

// CPU time (seconds) of every process below this one: the browser's.
export function cpuNavegador() {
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

// CPU seconds of every thread below this process, by process type and
// thread name ("renderer/CrRendererMain").
export function cpuPorHilo() {
  const hijos = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const padre = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      if (!hijos.has(padre)) hijos.set(padre, []);
      hijos.get(padre).push(pid);
    } catch { /* gone meanwhile */ }
  }
  const porNombre = {};
  const pendientes = [String(process.pid)];
  while (pendientes.length) {
    for (const pid of hijos.get(pendientes.pop()) || []) {
      pendientes.push(pid);
      let tipo = 'browser';
      try {
        const linea = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        const m = /--type=([a-z-]+)/.exec(linea);
        if (m) tipo = m[1];
        for (const tid of readdirSync(`/proc/${pid}/task`)) {
          const s = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
          const nombre = s.slice(s.indexOf('(') + 1, s.lastIndexOf(')')).replace(/[0-9]+$/, '');
          const c = s.slice(s.lastIndexOf(')') + 2).split(' ');
          const clave = `${tipo}/${nombre}`;
          porNombre[clave] = (porNombre[clave] || 0) + (Number(c[11]) + Number(c[12])) / 100;
        }
      } catch { /* gone meanwhile */ }
    }
  }
  return porNombre;
}

export const errores = [];
export function vigilar(pagina, donde) {
  pagina.on('console', (m) => { if (m.type() === 'error') errores.push(`${donde}: ${m.text()}`); });
  pagina.on('pageerror', (e) => errores.push(`${donde}: ${e.message}`));
}

// Debian's Chromium, or the one CHROMIUM names; `opciones` are playwright's
// launch options, added.
export const lanzarNavegador = (opciones = {}) =>
  chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', ...opciones });

// The last check (no errors in any watched page's console), the summary line
// and the exit status.
export function terminar() {
  comprobar(errores.length === 0, 'no errors in the page\'s console' + (errores.length ? ':\n  ' + errores.join('\n  ') : ''));
  console.log(`screenshots in ${capturas}`);
  console.log(`web: ${pasadas} passed, ${fallos} failed`);
  process.exit(fallos === 0 ? 0 : 1);
}
