#!/usr/bin/env bash
# The real game side by side with its floor and two volleyball games of
# Debian, in one run under a virtual X server, interleaved round by round:
#   tumbleon      the game (the pad untouched: the computer plays the right side)
#   suelo_sdl     bare SDL + SDL_mixer, the game's mode and audio, one full
#                 640x480 copy and a flip per frame at 100 fps (bench/suelo_sdl.cpp)
#   gav           GPL Arcade Volleyball, a match against the computer
#   slimevolley   Slime Volley, a match (it needs a screen 800 pixels wide)
# For each, while playing: CPU share (user+sys over wall, one core = 100 %),
# frames presented per second and CPU per presented frame (SDL_Flip and
# SDL_UpdateRect(s) counted by bench/contar_cuadros.cpp through LD_PRELOAD),
# peak resident memory (VmHWM) and anonymous memory (Pss_Anon). The X server
# does the uploading (and at 24 bits the converting) of what a program
# presents, so its CPU over the same seconds is counted too: the last column
# is the program's and the server's CPU per presented frame.
#
#   bench/comparar.sh [--instalar]
#
# --instalar installs the peers from Debian (apt-get install gav slimevolley);
# without it a peer that is missing is skipped, saying so. BUILD=dir picks the
# build (default build-perf, made by bench/medir.sh); SEGUNDOS=n the play
# measured per run (default 10); RONDAS=n the rounds (default 3);
# PROFUNDIDADES="24 16" the X server's depths; PROGRAMAS="tumbleon suelo_sdl"
# a subset of the four. ANTES=path of another build's game adds it as the
# program `antes` (the game before a change, measured in the same run).
# Audio goes to SDL's dummy driver.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$raiz/build-perf}
segundos=${SEGUNDOS:-10}
rondas=${RONDAS:-3}
profundidades=${PROFUNDIDADES:-24 16}
export PATH="$PATH:/usr/games"

if [[ ${1:-} == --instalar ]]; then
    apt-get install -y -o DPkg::Lock::Timeout=900 gav slimevolley >/dev/null
fi
for programa in Xvfb xdotool; do
    command -v "$programa" >/dev/null || { echo "comparar: falta $programa (apt-get install xvfb xdotool)" >&2; exit 1; }
done
contador=$build/bench/libcontar_cuadros.so
for f in "$build/tumbleon" "$build/bench/suelo_sdl" "$contador"; do
    [[ -e $f ]] || { echo "comparar: falta $f (cmake --build $build --target tumbleon suelo_sdl contar_cuadros)" >&2; exit 1; }
done
programas=()
for programa in ${PROGRAMAS:-tumbleon ${ANTES:+antes} suelo_sdl gav slimevolley}; do
    case $programa in
        tumbleon | suelo_sdl) programas+=("$programa") ;;
        antes) [[ -x ${ANTES:-} ]] || { echo "comparar: antes necesita ANTES=ruta del juego" >&2; exit 1; }
            programas+=("$programa") ;;
        gav | slimevolley)
            if command -v "$programa" >/dev/null; then
                programas+=("$programa")
            else
                echo "comparar: $programa no está instalado, se omite (bench/comparar.sh --instalar lo instala)" >&2
            fi ;;
        *) echo "comparar: programa desconocido $programa" >&2; exit 1 ;;
    esac
done

tmp=$(mktemp -d)
source "$raiz/scripts/xvfb.sh"
pid=""
limpiar() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    parar_x
    rm -rf "$tmp"
}
trap limpiar EXIT
mkdir -p "$tmp/casa"

tecla() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
jiffies() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cuadros() { od -An -tu8 -N8 "$tmp/cuadros" | tr -d ' '; }
kb() { awk -v c="$2:" '$1 == c { print $2 }' "$1"; }

# medir PROGRAMA DEPTH ROUND: one run; appends a line to $tmp/filas.
medir() {
    local nombre=$1 orden
    head -c 8 /dev/zero >"$tmp/cuadros"
    case $nombre in
        tumbleon) orden=("$build/tumbleon") ;;
        antes) orden=("$ANTES") ;;
        suelo_sdl) orden=("$build/bench/suelo_sdl") ;;
        *) orden=("$(command -v "$nombre")") ;;
    esac
    (cd "$raiz" && HOME="$tmp/casa" SDL_AUDIODRIVER=dummy LD_PRELOAD="$contador" CONTAR_CUADROS="$tmp/cuadros" \
        env -u SDL_VIDEODRIVER "${orden[@]}" >"$tmp/salida.txt" 2>&1) &
    local sub=$!
    sleep 0.5
    pid=$(ps -o pid= --ppid "$sub" | tr -d ' ' | head -n1 || true)
    [[ -n $pid ]] || pid=$sub
    # Into play: the game after its title (first frame-rate line); the peers
    # through their menus.
    case $nombre in
        tumbleon | antes)
            for _ in $(seq 100); do
                grep -q '^Frames per segon' "$tmp/salida.txt" 2>/dev/null && break
                sleep 0.1
            done ;;
        suelo_sdl) sleep 1 ;;
        gav) sleep 2; xdotool mousemove 320 200; sleep 0.3; tecla space; sleep 1 ;;
        slimevolley) sleep 2; xdotool mousemove 400 300; sleep 0.3; tecla Return; sleep 1; tecla Return; sleep 1 ;;
    esac
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "comparar: $nombre terminó antes de jugar:" >&2
        tail -3 "$tmp/salida.txt" >&2
        pid=""
        return
    fi
    local j0 t0 c0 j1 t1 c1 x0 x1
    j0=$(jiffies "$pid"); x0=$(jiffies "$xvfb_pid"); t0=$(date +%s.%N); c0=$(cuadros)
    sleep "$segundos"
    j1=$(jiffies "$pid"); x1=$(jiffies "$xvfb_pid"); t1=$(date +%s.%N); c1=$(cuadros)
    local pico anon
    pico=$(kb "/proc/$pid/status" VmHWM)
    anon=$(kb "/proc/$pid/smaps_rollup" Pss_Anon)
    kill "$pid" 2>/dev/null || true
    wait "$sub" 2>/dev/null || true
    pid=""
    awk -v n="$nombre" -v d="$2" -v r="$3" -v j0="$j0" -v j1="$j1" -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" \
        -v x0="$x0" -v x1="$x1" -v hz="$(getconf CLK_TCK)" -v pico="$pico" -v anon="$anon" 'BEGIN {
            cpu = (j1 - j0) / hz; pared = t1 - t0; c = c1 - c0; x = (x1 - x0) / hz
            printf "%s %s %s %.2f %.1f %.3f %.1f %.1f %.3f\n", n, d, r, 100 * cpu / pared, c / pared,
                (c > 0 ? 1000 * cpu / c : 0), pico / 1024, anon / 1024, (c > 0 ? 1000 * (cpu + x) / c : 0) }' |
        tee -a "$tmp/filas"
}

echo "programa bits ronda cpu% cuadros/s ms_cpu/cuadro pico_MB pss_anon_MB ms_cpu_con_x/cuadro"
for profundidad in $profundidades; do
    arrancar_x "800x600x$profundidad" "$tmp/xvfb.log"  # the widest of the programs
    for ronda in $(seq "$rondas"); do
        for programa in "${programas[@]}"; do
            medir "$programa" "$profundidad" "$ronda"
        done
    done
    parar_x
done

# The table: the range over the rounds of every figure; memory above the
# floor for the game.
echo
echo "== $rondas rondas de $segundos s, Xvfb 800x600, audio dummy (mín–máx) =="
awk '
    { k = $1 " " $2; if (!(k in n)) { orden[++m] = k }; n[k]++
      s[k] += $9
      for (i = 4; i <= 9; i++) { if (n[k] == 1 || $i < lo[k, i]) lo[k, i] = $i; if (n[k] == 1 || $i > hi[k, i]) hi[k, i] = $i } }
    function r(k, i, p) { return sprintf("%." p "f–%." p "f", lo[k, i], hi[k, i]) }
    END {
        print "| programa | bits | CPU % | cuadros/s | ms de CPU por cuadro | pico MB | Pss_Anon MB | ms de CPU por cuadro, con el servidor X |"
        print "|---|---|---|---|---|---|---|---|"
        for (j = 1; j <= m; j++) { k = orden[j]; split(k, p, " ")
            printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", p[1], p[2], r(k, 4, 1), r(k, 5, 0), r(k, 6, 3), r(k, 7, 1), r(k, 8, 1), r(k, 9, 3) }
        # The game against the best peer and its floor, on the means over
        # the rounds of the CPU per frame with the X server.
        for (j = 1; j <= m; j++) { k = orden[j]; split(k, p, " ")
            if (p[1] != "tumbleon" && p[1] != "antes") continue
            mejor = ""
            for (q in n) { split(q, pp, " ")
                if (pp[2] == p[2] && (pp[1] == "gav" || pp[1] == "slimevolley") && (mejor == "" || s[q] / n[q] < s[mejor] / n[mejor])) mejor = q }
            linea = sprintf("%s a %s bits, CPU por cuadro con el servidor X: %.3f ms", p[1], p[2], s[k] / n[k])
            if (mejor != "") linea = linea sprintf("; %.2f x el mejor par (%s, %.3f ms)", (s[k] / n[k]) / (s[mejor] / n[mejor]), mejor, s[mejor] / n[mejor])
            f = "suelo_sdl " p[2]
            if (f in n) linea = linea sprintf("; %.2f x el suelo (%.3f ms)", (s[k] / n[k]) / (s[f] / n[f]), s[f] / n[f])
            print linea }
        for (j = 1; j <= m; j++) { k = orden[j]; split(k, p, " ")
            if (p[1] == "tumbleon" && (("suelo_sdl " p[2]) in n))
                printf "tumbleon a %s bits sobre el suelo: Pss_Anon %.1f–%.1f MB, pico %.1f–%.1f MB\n", p[2],
                    lo[k, 8] - hi["suelo_sdl " p[2], 8], hi[k, 8] - lo["suelo_sdl " p[2], 8],
                    lo[k, 7] - hi["suelo_sdl " p[2], 7], hi[k, 7] - lo["suelo_sdl " p[2], 7] }
    }' "$tmp/filas"
