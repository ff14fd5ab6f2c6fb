// The page's own scripts made smaller for the download, by Debian's terser
// (compressed, local names shortened; the names the scripts share between
// them, top-level, are kept). The sources in src/plataforma/web stay as
// they are written; the build runs this on its copies (cmake/web.cmake).
//   node compactar.mjs [--juego] ARCHIVO...
// Each ARCHIVO is rewritten in place: a .js whole; a .html its inline
// <script> elements (those without attributes), its <style> elements and
// its lines' indentation. A script terser cannot read stops the build.
// --juego: the files are emscripten's script of the game (index.js), whose
// top-level names are shortened too, all but GLOBALES_DEL_JUEGO.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

// Debian's terser, in /usr/share/nodejs: found through NODE_PATH, which
// scripts/web.sh sets for emscripten too.
let terser;
try {
  terser = createRequire(import.meta.url)('terser');
} catch {
  console.error('compactar.mjs: no terser module (Debian: apt-get install terser; NODE_PATH=/usr/share/nodejs)');
  process.exit(1);
}

const opciones = { compress: true, mangle: true, format: { comments: false } };

// The globals of the game's script that others use by name: the page
// (pagina.html, its scripts: Module, SDL, and calledRun, which it resets
// before the next game's script runs) and the browser tests' evaluated code
// (tests/web: also FS and HEAP8). Every other top-level name of that script
// is its own: emscripten's runtime reaches the game's exports and its
// library through Module's properties, which keep their names.
const GLOBALES_DEL_JUEGO = ['Module', 'SDL', 'calledRun', 'FS', 'HEAP8'];
const opcionesDelJuego = { ...opciones, mangle: { toplevel: true, reserved: GLOBALES_DEL_JUEGO } };

async function compactar(codigo, donde, juego = false) {
  try {
    const { code } = await terser.minify(codigo, juego ? opcionesDelJuego : opciones);
    return code;
  } catch (e) {
    throw new Error(`compactar.mjs: ${donde}: ${e.message} (line ${e.line}, column ${e.col})`);
  }
}

// A <style> element without its comments and with no more whitespace than
// CSS needs: none around braces, semicolons and commas, one space elsewhere.
function estilo(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/ ?([{};,]) ?/g, '$1').replace(/;}/g, '}').replace(/<style> /, '<style>');
}

const juego = process.argv[2] === '--juego';
for (const archivo of process.argv.slice(juego ? 3 : 2)) {
  const texto = readFileSync(archivo, 'utf8');
  let salida;
  if (archivo.endsWith('.html')) {
    const partes = texto.split(/(<script>[\s\S]*?<\/script>|<style>[\s\S]*?<\/style>)/);
    let n = 0;
    for (let i = 0; i < partes.length; i++) {
      if (partes[i].startsWith('<script>')) {
        partes[i] = '<script>' + await compactar(partes[i].slice(8, -9), `${archivo}, inline script ${++n}`) + '</script>';
      } else if (partes[i].startsWith('<style>')) {
        partes[i] = estilo(partes[i]);
      } else {
        // A line's indentation: the newline before it is whitespace enough
        // (the page has no <pre> or <textarea>).
        partes[i] = partes[i].replace(/\n[ \t]+/g, '\n');
      }
    }
    salida = partes.join('');
  } else {
    salida = await compactar(texto, archivo, juego) + '\n';
  }
  writeFileSync(archivo, salida);
}
