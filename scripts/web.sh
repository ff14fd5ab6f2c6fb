#!/usr/bin/env bash
# The game in a web page. Installs what is missing (Debian's emscripten and
# chromium; playwright-core from npm for the tests), builds the page into
# build-web/ and serves it at http://127.0.0.1:8000/ (Ctrl-C stops it).
#   web.sh            build and serve
#   web.sh --probar   build and test, no server left running (CI): in node
#                     the recorded minute of play, the maths functions and
#                     long matches against the desktop build's (built in
#                     build/), then the page in headless Chromium
#                     (screenshots in build-web/capturas)
#   web.sh --medir    as --probar, and measures: download sizes, load time,
#                     frames per second and CPU share, the desktop game
#                     under Xvfb beside it (see docs/web.md)
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
modo=${1:-servir}
case $modo in servir | --probar | --medir) ;; *) echo "usage: $0 [--probar | --medir]" >&2; exit 2 ;; esac

paquetes=(emscripten python3 cmake make googletest glibc-source g++)
# node and npm may come from elsewhere than Debian (with npm inside node's).
command -v node >/dev/null || paquetes+=(nodejs)
command -v npm >/dev/null || paquetes+=(npm)
[ "$modo" = servir ] || paquetes+=(chromium imagemagick)
"$raiz/scripts/dependencias.sh" "${paquetes[@]}"
ajustes=()
if [ "$modo" != servir ]; then
  # The desktop's match runner, which the long matches in node are compared
  # with (tests/mates/partida.sh): built in build/ as scripts/probar.sh does.
  "$raiz/scripts/dependencias.sh"
  [ -f "$raiz/build/CMakeCache.txt" ] ||
    cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$raiz/build" -j"$(nproc)" --target partida
  ajustes+=("-DTUMBLEON_PARTIDA_ESCRITORIO=$raiz/build/tools/partida/partida")
fi

# Debian's emscripten finds its JavaScript parser through this.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$raiz" -B "$raiz/build-web" -DCMAKE_BUILD_TYPE=Release "${ajustes[@]}" >/dev/null
cmake --build "$raiz/build-web" -j"$(nproc)"

if [ "$modo" = servir ]; then
  echo "Tumbleon at http://127.0.0.1:8000/ (Ctrl-C stops it)"
  cd "$raiz/build-web"
  exec python3 -m http.server 8000 --bind 127.0.0.1
fi

# In node: the recorded minute of play, the maths functions against the
# desktop's, long matches against the desktop's runner.
(cd "$raiz/build-web" && ctest --output-on-failure)

# The page, served on a free port for the browser test.
web="$raiz/tests/web"
if [ ! -d "$web/node_modules/playwright-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
  npm ci --prefix "$web" --no-audit --no-fund
fi
registro=$(mktemp)
(cd "$raiz/build-web" && exec python3 -u -m http.server 0 --bind 127.0.0.1 >"$registro" 2>&1) &
servidor=$!
terminar() {
  kill "$servidor" 2>/dev/null || true
  wait "$servidor" 2>/dev/null || true
  rm -f "$registro"
}
trap terminar EXIT
puerto=""
for ((i = 0; i < 100; i++)); do
  puerto=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$registro" | head -1)
  [ -z "$puerto" ] || break
  sleep 0.1
done
[ -n "$puerto" ] || { echo "the web server did not start"; cat "$registro"; exit 1; }

opciones=()
[ "$modo" = --medir ] && opciones+=(--medir)
# Every browser test file of tests/web (comun.mjs is what they share), the
# page's main run first; each runs to its end, and any failure fails the stage.
: >"$raiz/build-web/pagina.log"
fallidas=()
primera=1
for prueba in "$web/pagina.mjs" "$web"/*.mjs; do
  nombre=$(basename "$prueba")
  # pagina.mjs comes twice (first, and again in the list): it runs once.
  case $nombre in comun.mjs) continue ;; pagina.mjs) [ -n "$primera" ] || continue ;; esac
  primera=""
  echo "--- $nombre"
  (cd "$web" && node "$nombre" "http://127.0.0.1:$puerto/" "$raiz" "$raiz/build-web/capturas" "${opciones[@]}") |
    tee -a "$raiz/build-web/pagina.log" || fallidas+=("$nombre")
done
[ ${#fallidas[@]} -eq 0 ] || { echo "browser tests failed: ${fallidas[*]}"; exit 1; }
if [ "$modo" = --medir ]; then
  "$raiz/bench/web.sh" "$raiz/build-web/pagina.log"
fi
