#!/usr/bin/env bash
# The game in a web page. Installs what is missing (Debian's emscripten and
# chromium; playwright-core from npm for the tests), builds the page into
# build-web/ and serves it at http://127.0.0.1:8000/ (Ctrl-C stops it).
#   web.sh            build and serve
#   web.sh --probar   build and test, no server left running (CI): in node
#                     the recorded minute of play, the maths functions and
#                     long matches against the desktop build's (built in
#                     build/), then the page in headless Chromium
#                     (screenshots in build-web/capturas), online too
#                     against build/'s relay and match runner (red.mjs)
#   web.sh --medir    as --probar, and measures: download sizes, load time,
#                     frames per second and CPU share, the desktop game
#                     under Xvfb beside it (see docs/web.md)
#   web.sh --preparar only install what is missing for --probar (CI runs
#                     it in the background, during other work)
#   web.sh --compilar install and build what --probar tests, and stop (CI
#                     builds it in the background too)
#   web.sh --publicar DIR
#                     build, and write into DIR (new, empty or a previous
#                     publication) exactly the files a static web host needs,
#                     each with a gzip-compressed copy beside it, and LEEME
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
modo=${1:-servir}
uso="usage: $0 [--probar | --medir | --preparar | --compilar | --publicar DIR]"
case $modo in
  servir | --probar | --medir | --preparar | --compilar) [ $# -le 1 ] || { echo "$uso" >&2; exit 2; } ;;
  --publicar) [ $# -eq 2 ] && [ -n "$2" ] || { echo "$uso" >&2; exit 2; } ;;
  *) echo "$uso" >&2; exit 2 ;;
esac

# publicar BUILD DIR: the files BUILD/publicar.txt names (what the built page
# loads, and its service worker), each also as NAME.gz (the gzip format, by
# zopfli: 1 to 6 % smaller than gzip -9; no name or date inside, so the same
# build gives the same bytes), and
# LEEME, which lists them. DIR must be new, empty or a previous publication,
# whose listed files are replaced; nothing else in it is touched.
publicar() {
  local origen=$1 destino=$2 nombre
  local -a archivos
  mapfile -t archivos <"$origen/publicar.txt"
  if [ -e "$destino" ] && [ -n "$(ls -A "$destino")" ]; then
    if [ ! -f "$destino/LEEME" ]; then
      echo "web.sh: $destino is not empty and holds no earlier publication (no LEEME); choose a new or empty folder" >&2
      return 1
    fi
    while IFS= read -r nombre; do
      case $nombre in '' | /* | *..*) continue ;; esac
      rm -f -- "$destino/$nombre" "$destino/$nombre.gz"
    done < <(sed -n 's/^  - //p' "$destino/LEEME")
  fi
  mkdir -p "$destino"
  for nombre in "${archivos[@]}"; do
    mkdir -p "$destino/$(dirname "$nombre")"
    cp -- "$origen/$nombre" "$destino/$nombre"
    zopfli --i1 -c "$origen/$nombre" >"$destino/$nombre.gz"
  done
  {
    cat <<'FIN'
Tumbleon as a web page: the files to put on a static web host, as they are,
at any path (the page only uses relative addresses).

- HTTPS is needed for a player to install the page as an app, to play it
  offline and to use game pads; only http://localhost and http://127.0.0.1
  are exempt. To try it here:  python3 -m http.server 8000 --bind 127.0.0.1
  in this folder, then open http://127.0.0.1:8000/
- Serve .wasm as application/wasm and .webmanifest as
  application/manifest+json (most servers already do).
- NAME.gz beside each file is NAME, gzip-compressed. A server told to
  use them sends NAME.gz with "Content-Encoding: gzip" to browsers that
  accept it (nginx: gzip_static on; Apache: a rewrite to NAME.gz and that
  header; Caddy: file_server { precompressed gzip }); otherwise it sends NAME.
- Players keep the game in their browser and look for a new version through
  servicio.js: let it be revalidated (Cache-Control: no-cache, or a short
  max-age). To publish a new version, replace all the files together.

The files (each also as NAME.gz):
FIN
    printf '  - %s\n' "${archivos[@]}"
  } >"$destino/LEEME"
  echo "Published in $destino: ${#archivos[@]} files, each also gzip-compressed, and LEEME"
}

paquetes=(emscripten python3 cmake make googletest glibc-source g++ gzip terser optipng zopfli)
# node and npm may come from elsewhere than Debian (with npm inside node's).
command -v node >/dev/null || paquetes+=(nodejs)
command -v npm >/dev/null || paquetes+=(npm)
case $modo in servir | --publicar) ;; *) paquetes+=(chromium imagemagick) ;; esac
"$raiz/scripts/dependencias.sh" "${paquetes[@]}"
# The browser tests' npm packages (playwright-core), when missing or older
# than the lock file.
web="$raiz/tests/web"
paquetes_npm() {
  if [ ! -d "$web/node_modules/playwright-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
    # From the folder itself: npm takes a --prefix reached through a
    # symbolic link for a package of its own.
    (cd "$web" && npm ci --no-audit --no-fund)
  fi
}
if [ "$modo" = --preparar ]; then
  paquetes_npm
  exit 0
fi
ajustes=()
if [ "$modo" = --probar ] || [ "$modo" = --medir ] || [ "$modo" = --compilar ]; then
  # The desktop's match runner, which the long matches in node are compared
  # with (tests/mates/partida.sh), and its relay, through which the web
  # build's runner plays the desktop's online (tests/e2e/sala.sh web): built
  # in build/ as scripts/probar.sh does.
  "$raiz/scripts/dependencias.sh"
  [ -f "$raiz/build/CMakeCache.txt" ] ||
    cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$raiz/build" -j"$(nproc)" --target partida tumbleon-sala
  ajustes+=("-DTUMBLEON_PARTIDA_ESCRITORIO=$raiz/build/tools/partida/partida")
  ajustes+=("-DTUMBLEON_SALA_ESCRITORIO=$raiz/build/tools/sala/tumbleon-sala")
fi

# Debian's emscripten finds its JavaScript parser through this.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$raiz" -B "$raiz/build-web" -DCMAKE_BUILD_TYPE=Release "${ajustes[@]}" >/dev/null
# Serving or publishing needs the page alone, not the test programs.
objetivo=()
case $modo in servir | --publicar) objetivo=(--target tumbleon_aplicacion) ;; esac
cmake --build "$raiz/build-web" -j"$(nproc)" "${objetivo[@]}"

if [ "$modo" = --publicar ]; then
  publicar "$raiz/build-web" "$2"
  exit
fi
[ "$modo" = --compilar ] && exit 0
if [ "$modo" = servir ]; then
  echo "Tumbleon at http://127.0.0.1:8000/ (Ctrl-C stops it)"
  cd "$raiz/build-web"
  exec python3 -m http.server 8000 --bind 127.0.0.1
fi

# In node: the recorded minute of play, the maths functions against the
# desktop's, long matches against the desktop's runner.
(cd "$raiz/build-web" && ctest --output-on-failure -j"$(nproc)")

# The folder as --publicar writes it, for the browser test of the installed
# app (tests/web/app.mjs), which serves it on a port of its own.
rm -rf "$raiz/build-web/publicado"
publicar "$raiz/build-web" "$raiz/build-web/publicado" >/dev/null

# The page, served on a free port for the browser test.
paquetes_npm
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
# Every browser test file of tests/web (comun.mjs is what they share); each
# runs to its end, and any failure fails the stage. Each file plays in real
# time and mostly waits on the page: --probar runs three at a time, the
# longest first (jugador.mjs as two halves of its cases, PARTE; then the
# files as long as a minute and more, then the rest); each into its own log,
# shown whole with its time as it ends. repeticiones.mjs runs last and
# alone: it times the replay's speeds against the clock, which three pages
# at once disturb. --medir runs them one after the other, as its figures
# assume. pagina.log holds every file's output, the page's main run first.
carriles=3
pruebas=("jugador.mjs 0/2" "jugador.mjs 1/2")
if [ "$modo" = --medir ]; then
  carriles=1
  pruebas=("jugador.mjs 0/1")
fi
largas=(situaciones.mjs red.mjs app.mjs pagina.mjs)
sola=repeticiones.mjs
for nombre in "${largas[@]}"; do
  [ -f "$web/$nombre" ] && pruebas+=("$nombre 0/1")
done
for prueba in "$web"/*.mjs; do
  nombre=$(basename "$prueba")
  case " comun.mjs jugador.mjs $sola ${largas[*]} " in *" $nombre "*) ;; *) pruebas+=("$nombre 0/1") ;; esac
done
[ -f "$web/$sola" ] && pruebas+=("$sola 0/1")
salidas="$raiz/build-web/salidas-navegador"
rm -rf "$salidas"
mkdir -p "$salidas"
fallidas=()
declare -A en_marcha=() desde=()
# acabar: waits for one of the running files, then shows its output.
acabar() {
  local pid prueba
  wait -n -p pid "${!en_marcha[@]}" && true
  local estado=$?
  prueba=${en_marcha[$pid]}
  unset "en_marcha[$pid]"
  echo "--- ${prueba% 0/1} ($((SECONDS - desde[$pid])) s)"
  cat "$salidas/${prueba//[ \/]/-}.log"
  [ "$estado" -eq 0 ] || fallidas+=("${prueba% 0/1}")
}
for prueba in "${pruebas[@]}"; do
  if [ "$prueba" = "$sola 0/1" ]; then
    while [ "${#en_marcha[@]}" -gt 0 ]; do acabar; done
  fi
  [ "${#en_marcha[@]}" -lt "$carriles" ] || acabar
  (cd "$web" && PARTE=${prueba#* } exec node "${prueba% *}" "http://127.0.0.1:$puerto/" "$raiz" \
    "$raiz/build-web/capturas" "${opciones[@]}") >"$salidas/${prueba//[ \/]/-}.log" 2>&1 &
  en_marcha[$!]=$prueba
  desde[$!]=$SECONDS
done
while [ "${#en_marcha[@]}" -gt 0 ]; do acabar; done
{
  echo "--- pagina.mjs"
  cat "$salidas/pagina.mjs-0-1.log"
  for prueba in "${pruebas[@]}"; do
    [ "$prueba" = "pagina.mjs 0/1" ] || { echo "--- ${prueba% 0/1}"; cat "$salidas/${prueba//[ \/]/-}.log"; }
  done
} >"$raiz/build-web/pagina.log"
[ ${#fallidas[@]} -eq 0 ] || { echo "browser tests failed: ${fallidas[*]}"; exit 1; }
if [ "$modo" = --medir ]; then
  "$raiz/bench/web.sh" "$raiz/build-web/pagina.log"
fi
