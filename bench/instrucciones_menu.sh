#!/usr/bin/env bash
# The frame cost of the menu in the real game, counted by callgrind: the
# game in a private Xvfb under callgrind, collecting only inside pasadaMenu
# (one pass of the menu over the paused court: its events, its drawing,
# the frame presented; the wait between passes costs none). A key during
# the title opens the menu; it is left open for S seconds with the
# selection moved down and up once a second, then Quit. Prints the passes
# and the instructions per pass.
#
#   bench/instrucciones_menu.sh [BUILD [S]]     (BUILD: build/, S: 20)
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build}
segundos=${2:-20}
[[ -x $build/tumbleon ]] || { echo "instrucciones_menu: no está $build/tumbleon" >&2; exit 1; }
for c in valgrind Xvfb xdotool; do
  command -v "$c" >/dev/null || { echo "instrucciones_menu: falta $c" >&2; exit 1; }
done
# shellcheck source=scripts/xvfb.sh
source "$raiz/scripts/xvfb.sh"

tmp=$(mktemp -d)
juego=""
trap '[ -n "$juego" ] && kill -9 "$juego" 2>/dev/null; parar_x; wait 2>/dev/null; rm -rf "$tmp"' EXIT
arrancar_x 640x480x24 "$tmp/x.log"
mkdir -p "$tmp/config" "$tmp/datos"
(cd "$raiz" && XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/datos" SDL_AUDIODRIVER=dummy LANGUAGE=en \
  exec valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" --compress-strings=no --compress-pos=no \
  --collect-atstart=no --toggle-collect='pasadaMenu(*' \
  "$build/tumbleon" --sin-grabar >"$tmp/juego.out" 2>"$tmp/juego.err") &
juego=$!
ventana=""
for _ in $(seq 600); do
  ventana=$(xdotool search --name '^Tumbleon$' 2>/dev/null | head -1) && [ -n "$ventana" ] && break
  sleep 0.1
done
[ -n "$ventana" ] || { echo "instrucciones_menu: no window" >&2; exit 1; }
# The title lasts its jingle and a pause (slower under callgrind): keys until
# the menu's letters are loaded.
for _ in $(seq 120); do
  grep -qF "+ cargando: ima/letras.bmp" "$tmp/juego.out" && break
  xdotool key --window "$ventana" space 2>/dev/null
  sleep 0.5
done
grep -qF "+ cargando: ima/letras.bmp" "$tmp/juego.out" || { echo "instrucciones_menu: no menu" >&2; exit 1; }
for ((i = 0; i < segundos; i++)); do
  if ((i % 2 == 0)); then xdotool key --window "$ventana" Down; else xdotool key --window "$ventana" Up; fi 2>/dev/null
  sleep 1
done
# Quit: the last entry; then the end picture and the exit.
xdotool key --window "$ventana" End Return 2>/dev/null || true
for _ in $(seq 300); do kill -0 "$juego" 2>/dev/null || break; sleep 0.1; done
kill -TERM "$juego" 2>/dev/null || true
wait "$juego" || true
juego=""
awk '
  /^summary:/ { total = $2 }
  /^fn=/ { fn = substr($0, 4) }
  /^cfn=/ { cfn = substr($0, 5) }
  /^calls=/ { split(substr($0, 7), c, " "); if (cfn ~ /^pasadaMenu/) pasadas += c[1]
 }
  END {
    printf "passes of the menu: %d, instructions in them: %d\n", pasadas, total
    if (pasadas > 0) printf "instructions per pass: %.0f\n", total / pasadas
  }' "$tmp/cg"
