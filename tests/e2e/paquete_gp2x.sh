#!/usr/bin/env bash
# The handheld's package as a player gets it: the .zip unpacked into a new
# folder, its tumbleon.gpe started as the handheld's menu starts it (from the
# package's folder, with no arguments) on an emulated ARM926 with nothing but
# the package's own libraries (no sysroot), headless, then a quit.
#   paquete_gp2x.sh ZIP CARPETA_FUENTES
# Checks that the folder holds the game, the launcher, a 32x32 icon, its
# libraries and exactly the files of ima/ (not ima/icono/); that every file
# of ima/ the run opens, it opens from the package (qemu's system-call log);
# that it opened all of them but the pictures of a set's end, which a run
# with nobody at the pad does not reach in its first minute; and that the
# quit ends it through the end screen with status 0.
set -uo pipefail
zip=$1
fuentes=$2

trabajo=$(mktemp -d /tmp/tumbleon-paquete-XXXXXX)
juego_pid=""
fallo=0
terminar() {
  [ -n "$juego_pid" ] && kill -KILL "$juego_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$fallo" -eq 0 ]; then rm -rf "$trabajo"; else echo "kept for a look: $trabajo"; fi
}
trap terminar EXIT
falla() { echo "FAIL: $*"; fallo=1; }

(cd "$trabajo" && unzip -q "$zip") || { falla "cannot unzip $zip"; exit 1; }
carpeta=$trabajo/tumbleon
for f in tumbleon.gpe tumbleon.bin tumbleon.png lib/ld-linux.so.3 lib/libSDL-1.2.so.0 lib/libSDL_mixer-1.2.so.0; do
  [ -f "$carpeta/$f" ] || falla "no $f in the package"
done
readelf -h "$carpeta/tumbleon.bin" 2>/dev/null | grep -q 'Machine: *ARM' || falla "tumbleon.bin is not ARM code"
[ "$(head -c 2 "$carpeta/tumbleon.gpe")" = "#!" ] || falla "tumbleon.gpe is not a launcher script"
[ -x "$carpeta/tumbleon.gpe" ] || falla "the launcher is not executable"
# PNG header: width and height, big-endian, at bytes 16 to 23.
[ "$(od -An -tx1 -j16 -N8 "$carpeta/tumbleon.png" 2>/dev/null | tr -d ' \n')" = 0000002000000020 ] ||
  falla "the icon is not 32x32"
diff <(cd "$fuentes/ima" && find . -maxdepth 1 -type f | sort) <(cd "$carpeta/ima" && find . | sort | grep -v '^\.$') ||
  falla "ima/ in the package is not the game's ima/"
for f in "$fuentes"/ima/*.*; do
  cmp -s "$f" "$carpeta/ima/$(basename "$f")" || falla "ima/$(basename "$f") differs from the game's"
done
[ "$fallo" -eq 0 ] || exit 1

salida=$trabajo/salida.txt
registro=$trabajo/llamadas.txt
(cd "$carpeta" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TUMBLEON_EMULADOR="qemu-arm -cpu arm926 -strace" \
  exec ./tumbleon.gpe >"$salida" 2>"$registro") &
juego_pid=$!
for ((i = 0; i < 600; i++)); do
  grep -q "^Frames per segon" "$salida" && break
  kill -0 "$juego_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "^Frames per segon" "$salida" || falla "the game did not reach play within 60 s"
# The quit: a background job ignores SIGINT; SDL hands SIGTERM over as a quit.
kill -TERM "$juego_pid" 2>/dev/null
for ((i = 0; i < 300; i++)); do
  kill -0 "$juego_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$juego_pid"
estado=$?
juego_pid=""
[ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
[ "$(tail -1 "$salida")" = "Terminado el programa" ] || falla "the last line is not 'Terminado el programa'"
grep -a "No se puede" "$salida" && falla "a file could not be loaded"

# Files of ima/ opened by the game, and whether each opening worked (pictures
# open non-blocking, so a FIFO there cannot stall the game). The emulator
# logs each thread's calls as they come, so another thread's line (the sound
# thread's sleep) can cut a call from its result: which files were opened is
# read from the call alone; a failed opening also prints "No se puede" above.
abiertos=$(grep -ao 'openat(AT_FDCWD,"ima/[^"]*"' "$registro")
fallidos=$(grep -ao 'openat(AT_FDCWD,"ima/[^"]*",O_RDONLY[|A-Z_]*) = -[0-9]*' "$registro")
if [ -n "$fallidos" ]; then
  falla "files of ima/ that did not open: $(echo "$fallidos" | sort -u | tr '\n' ' ')"
fi
for f in "$carpeta"/ima/*; do
  nombre=$(basename "$f")
  # The end pictures and the pause mark load only when a match ends or pauses;
  # the key set-up's pictures only on a desktop (the handheld's pad is fixed).
  case $nombre in win.bmp | lose.bmp | pausa.bmp | teclas.bmp | letras.bmp) continue ;; esac
  echo "$abiertos" | grep -qF "\"ima/$nombre\"" || falla "the game did not load ima/$nombre"
done

if [ "$fallo" -ne 0 ]; then
  echo "--- output"; cat "$salida"
  exit 1
fi
echo "PASS: the package starts from its launcher, loads its files and quits with status 0"
