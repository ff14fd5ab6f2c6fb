#!/usr/bin/env bash
# The game in a real window (Xvfb) at a given depth, checked while it plays:
# several times, the window's pixels as the X server holds them (ImageMagick's
# import) equal the game's own screen surface at the same moment, taken just
# after a frame presented in part (tests/e2e/instantanea.cpp, LD_PRELOAD).
# Every area that changed has then reached the window.
#   instantanea.sh PROFUNDIDAD EJECUTABLE CARPETA_FUENTES BIBLIOTECA
# PROFUNDIDAD: 16 or 24, the X server's depth. Exits 77 (skipped) where
# Xvfb, xdotool or ImageMagick is not installed.
set -uo pipefail

profundidad=$1
ejecutable=$2
fuentes=$3
biblioteca=$4
veces=5

for programa in Xvfb xdpyinfo xdotool import compare convert; do
  if ! command -v "$programa" >/dev/null; then
    echo "SKIPPED: $programa is not installed (Debian packages xvfb, x11-utils, xdotool, imagemagick)"
    exit 77
  fi
done

trabajo=$(mktemp -d /tmp/tumbleon-instantanea-XXXXXX)
# A display of our own: arrancar_x, parar_x.
source "$(dirname "$0")/../../scripts/xvfb.sh"
juego_pid=""
terminar() {
  [ -n "$juego_pid" ] && { kill -CONT "$juego_pid"; kill "$juego_pid"; } 2>/dev/null
  parar_x
  wait 2>/dev/null
  if [ "${fallo:-0}" -eq 0 ]; then rm -rf "$trabajo"; else echo "kept for a look: $trabajo"; fi
}
trap terminar EXIT
fallo=0
falla() { echo "FAIL: $*"; fallo=1; }

mkdir -p "$trabajo/juego"
cp -r "$fuentes/ima" "$trabajo/juego/ima"
cp "$ejecutable" "$trabajo/juego/tumbleon"

arrancar_x "640x480x$profundidad" "$trabajo/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }

salida="$trabajo/salida.txt"
superficie="$trabajo/superficie.bmp"
(cd "$trabajo/juego" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD="$biblioteca" \
  TUMBLEON_INSTANTANEA="$superficie" exec ./tumbleon >"$salida" 2>"$trabajo/errores.txt") &
juego_pid=$!

for ((i = 0; i < 200; i++)); do
  grep -qF "Frames per segon" "$salida" && break
  sleep 0.1
done
grep -qF "Frames per segon" "$salida" || { falla "no frame-rate line within 20 s"; exit 1; }
id=$(xdotool search --name "^Tumbleon" 2>/dev/null | head -1)
[ -n "$id" ] || { falla "no window called Tumbleon"; exit 1; }
xdotool windowfocus --sync "$id" 2>/dev/null

# The 16-bit screen's channels have 5 or 6 bits, widened to 8 in two ways
# (SDL's BMP writer and the X server's reader); 24 bits are compared exactly.
fuzz=0
[ "$profundidad" = 16 ] && fuzz=3%

for ((vez = 1; vez <= veces; vez++)); do
  # Some play between the looks: the player runs, jumps and strikes.
  case $((vez % 3)) in
    0) xdotool keydown Right; sleep 0.4; xdotool keyup Right ;;
    1) xdotool keydown Left; sleep 0.4; xdotool keyup Left ;;
    2) xdotool key Up; sleep 0.2; xdotool key x; sleep 0.2 ;;
  esac
  rm -f "$superficie"
  kill -USR1 "$juego_pid"
  parado=""
  for ((i = 0; i < 100; i++)); do
    if [ "$(awk '{print $3}' "/proc/$juego_pid/stat" 2>/dev/null)" = T ] && [ -s "$superficie" ]; then
      parado=1
      break
    fi
    sleep 0.05
  done
  [ -n "$parado" ] || { falla "look $vez: the game did not stop after a partial frame"; break; }
  import -window "$id" "$trabajo/ventana_$vez.png" 2>/dev/null
  cp "$superficie" "$trabajo/superficie_$vez.bmp"
  d=$(compare -metric AE -fuzz "$fuzz" "$trabajo/ventana_$vez.png" "$superficie" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" = 0 ] || falla "look $vez: $d pixels of the window differ from the game's surface"
  # The look is of play, not of an empty screen: the court's floor is there.
  convert "$trabajo/ventana_$vez.png" -crop 640x40+0+440 +repage "$trabajo/suelo_ventana.png"
  convert "$fuentes/ima/fondo.bmp" -crop 640x40+0+440 +repage "$trabajo/suelo_fondo.png"
  d=$(compare -metric AE -fuzz 4% "$trabajo/suelo_ventana.png" "$trabajo/suelo_fondo.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -le 200 ] || falla "look $vez: the court is not in the window ($d pixels differ)"
  kill -CONT "$juego_pid"
done

# The menu (Escape), then Quit, its last entry.
xdotool key Escape Up Return
for ((i = 0; i < 150; i++)); do
  kill -0 "$juego_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$juego_pid"
estado=$?
juego_pid=""
[ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
[ "$fallo" -eq 0 ] && echo "PASS: $veces looks at $profundidad bits, window and surface alike"
exit "$fallo"
