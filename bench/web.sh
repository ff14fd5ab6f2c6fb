#!/usr/bin/env bash
# Figures of the web build, after `scripts/web.sh --medir` has played it in
# headless Chromium (its log is the argument): what a player downloads, raw
# and gzip-compressed as a web server would send it, and what a first visit
# fetched until the page could play offline; time to the court;
# frames per second and the whole browser's CPU share while playing; then
# the desktop game under Xvfb for the same figures (bench/juego_real.sh).
#   bench/web.sh build-web/pagina.log
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
registro=$1

echo "== web: download =="
total=0; total_gz=0
for f in index.html index.js index.wasm index.data; do
  bytes=$(stat -c %s "$raiz/build-web/$f")
  gz=$(gzip -9 -c "$raiz/build-web/$f" | wc -c)
  total=$((total + bytes)); total_gz=$((total_gz + gz))
  printf '%-12s %9d bytes  %9d gzip\n' "$f" "$bytes" "$gz"
done
printf '%-12s %9d bytes  %9d gzip\n' total "$total" "$total_gz"

echo "== web: a first visit, until the page plays offline =="
# tests/web/app.mjs: the published folder served by python3 -m http.server;
# what the server sent whole (200) until the service worker was active, and
# the same files gzip-compressed (their .gz beside them).
sed -n 's/^PRIMERA_VISITA //p' "$registro" | node -e '
  const m = JSON.parse(require("fs").readFileSync(0, "utf8"));
  console.log(`${m.archivos} files, ${m.bytes} bytes, ${m.gzip} gzip`);
  console.log(`requests: ${m.pedidos.join(", ")}`);
'

echo "== web: headless Chromium (software rendering) =="
sed -n 's/^MEDIDAS //p' "$registro" | node -e '
  const m = JSON.parse(require("fs").readFileSync(0, "utf8"));
  const fps = m.fps.slice().sort((a, b) => a - b);
  console.log(`page ready (downloaded, compiled): ${m.cargaMs} ms after navigation`);
  console.log(`first frame of the court: ${m.cancha.desdeNavegacionMs} ms after navigation, ` +
    `${m.cancha.desdeTeclaMs} ms after the key that starts the game (title: 2 s pause and jingle)`);
  console.log(`frames per second while playing: median ${fps[fps.length >> 1]} (${m.fps.join(" ")})`);
  console.log(`browser CPU while playing: ${(100 * m.cpuNavegador).toFixed(1)} % of one core (every process of the browser)`);
'

echo "== desktop game under Xvfb, same machine, same run =="
[ -f "$raiz/build/CMakeCache.txt" ] || cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$raiz/build" --target tumbleon -j"$(nproc)" >/dev/null
"$raiz/bench/juego_real.sh" "$raiz/build/tumbleon"
