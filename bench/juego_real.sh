#!/usr/bin/env bash
# The real game under a virtual X server, as a person plays it: title (jingle
# and 2 s), about 10 s of play with the pad untouched, Escape and the menu's
# Quit (Up from its first entry, Enter), end screen (2 s).
# Reports the game's CPU share while playing (user+sys over wall, from
# /proc/PID/stat, one core = 100 %), the same over the whole run, the frame
# rate it printed, and its peak resident memory (/usr/bin/time -v).
#
#   bench/juego_real.sh [GAME]           (default: build/tumbleon)
#
# Run from anywhere; the game runs from the project folder (it reads ima/).
# SEGUNDOS=n sets the play time (default 10); PROFUNDIDAD=16|24 the X server's
# colour depth (default 24, a usual desktop; the game draws in 16 bits).
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
juego=${1:-$raiz/build/tumbleon}
segundos=${SEGUNDOS:-10}
profundidad=${PROFUNDIDAD:-24}

[[ -x $juego ]] || { echo "juego_real: no está el juego $juego (cmake -S . -B build && cmake --build build)" >&2; exit 1; }
juego=$(cd "$(dirname "$juego")" && pwd)/$(basename "$juego")
for programa in Xvfb xdotool /usr/bin/time; do
    command -v "$programa" >/dev/null || { echo "juego_real: falta $programa (apt-get install xvfb xdotool time)" >&2; exit 1; }
done

tmp=$(mktemp -d)
source "$raiz/scripts/xvfb.sh"
tiempo_pid=""
limpiar() {
    [[ -n $tiempo_pid ]] && kill "$tiempo_pid" 2>/dev/null || true
    parar_x
    rm -rf "$tmp"
}
trap limpiar EXIT

arrancar_x "640x480x$profundidad" "$tmp/xvfb.log"

# jiffies PID: user + system time of the process, in clock ticks.
jiffies() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ahora() { date +%s.%N; }

cd "$raiz"
XDG_DATA_HOME="$tmp/datos" SDL_AUDIODRIVER=dummy env -u SDL_VIDEODRIVER /usr/bin/time -v -o "$tmp/time.txt" "$juego" >"$tmp/salida.txt" 2>&1 &
tiempo_pid=$!

# The game is the only child of time; play has begun when it prints its
# first frame rate (one second into the play).
pid=""
for _ in $(seq 300); do
    [[ -z $pid ]] && pid=$(ps -o pid= --ppid "$tiempo_pid" | tr -d ' ' || true)
    grep -q '^Frames per segon' "$tmp/salida.txt" 2>/dev/null && break
    kill -0 "$tiempo_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $pid ]] || ! grep -q '^Frames per segon' "$tmp/salida.txt"; then
    echo "juego_real: el juego no llegó a jugar (DISPLAY=$DISPLAY)" >&2
    tail -5 "$tmp/salida.txt" >&2
    exit 1
fi

j0=$(jiffies "$pid"); t0=$(ahora)
sleep "$segundos"
j1=$(jiffies "$pid"); t1=$(ahora)
# What the resident memory is made of while playing (anonymous: the game's
# and the libraries' heap and pictures; file: mapped code and data;
# shared memory: the X server's image of the window).
memoria=$(awk '/^(VmRSS|RssAnon|RssFile|RssShmem):/ { printf "%s %.1f MB  ", $1, $2 / 1024 }' "/proc/$pid/status")

# Escape and the menu's Quit from the keyboard, with the pointer over the game's window (no
# window manager: the keyboard follows the pointer).
xdotool mousemove 320 240 key Escape Up Return
for intento in 1 2; do
    for _ in $(seq 100); do
        kill -0 "$tiempo_pid" 2>/dev/null || break 2
        sleep 0.1
    done
    # Still there: the key again, sent to the window itself.
    ventana=$(xdotool search --name Tumbleon | head -n1 || true)
    [[ -n $ventana ]] && xdotool key --window "$ventana" Escape Up Return
    [[ $intento == 2 ]] && kill "$pid" 2>/dev/null
done
wait "$tiempo_pid" || true
tiempo_pid=""

hz=$(getconf CLK_TCK)
campo() { sed -n "s/^[[:space:]]*$1: //p" "$tmp/time.txt"; }
usuario=$(campo 'User time (seconds)')
sistema=$(campo 'System time (seconds)')
pared=$(campo 'Elapsed (wall clock) time (h:mm:ss or m:ss)' | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
rss_kb=$(campo 'Maximum resident set size (kbytes)')
fps=$(awk '/^Frames per segon/ { s += $4; n++ } END { if (n) printf "%.1f", s / n; else print "?" }' "$tmp/salida.txt")

echo "== juego real (Xvfb ${profundidad} bits, audio dummy) =="
echo "juego: $juego"
awk -v j0="$j0" -v j1="$j1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    'BEGIN { printf "cpu jugando: %.2f %% de un núcleo (%.2f s de cpu en %.2f s)\n", 100 * (j1 - j0) / hz / (t1 - t0), (j1 - j0) / hz, t1 - t0 }'
awk -v u="$usuario" -v s="$sistema" -v p="$pared" \
    'BEGIN { printf "cpu en toda la corrida: %.2f %% de un núcleo (%.2f s usuario + %.2f s sistema en %.2f s, con título y final)\n", 100 * (u + s) / p, u, s, p }'
echo "cuadros por segundo: $fps"
awk -v k="$rss_kb" 'BEGIN { printf "memoria residente máxima: %.1f MB (%d kB)\n", k / 1024, k }'
echo "memoria jugando: $memoria"
grep -q '^Terminado el programa' "$tmp/salida.txt" && echo "salida: terminó con Escape" || echo "salida: no terminó con Escape"
