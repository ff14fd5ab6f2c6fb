#!/usr/bin/env bash
# Instructions per logic tick and per frame, counted by callgrind on the
# headless match runner: runs of N and 2N ticks (then of M and 2M ticks with a
# frame after each), so that start-up, loading and teardown cancel out in the
# difference. Also lists the functions that take the instructions of a tick
# and of a frame.
#
#   bench/instrucciones.sh [N] [M]      (defaults: N=100000 ticks, M=400 frames)
#
# PARTIDA=path overrides the runner (default build-perf/tools/partida/partida);
# TOP=k sets how many functions are listed (default 12); GRABAR=1 records
# every run as a replay (partida --grabar), as the game records every match.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
partida=${PARTIDA:-$raiz/build-perf/tools/partida/partida}
tics=${1:-100000}
cuadros=${2:-400}
top=${TOP:-12}

if [[ ! -x $partida ]]; then
    echo "instrucciones: no está $partida (compila: cmake -S . -B build-perf -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-perf --target partida)" >&2
    exit 1
fi
command -v valgrind >/dev/null || { echo "instrucciones: falta valgrind (apt-get install valgrind)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# contar NOMBRE ARGUMENTOS...: total of instructions of one run.
contar() {
    local nombre=$1
    shift
    [ "${GRABAR:-0}" = 1 ] && set -- "$@" --grabar "$tmp/$nombre.rep"
    valgrind --tool=callgrind --callgrind-out-file="$tmp/$nombre.cg" \
        "$partida" --carpeta "$raiz" --semilla 1 "$@" >"$tmp/$nombre.informe" 2>"$tmp/$nombre.err" || {
        echo "instrucciones: falló la corrida $nombre:" >&2
        tail -5 "$tmp/$nombre.err" >&2
        exit 1
    }
    awk '/^(summary|totals):/ { print $2; exit }' "$tmp/$nombre.cg"
}

# por_funcion A B DIVISOR: the functions whose instructions grew from run A
# to run B, per unit (tick or frame).
por_funcion() {
    for r in "$1" "$2"; do
        callgrind_annotate --auto=no --inclusive=no --threshold=100 "$tmp/$r.cg" 2>/dev/null |
            sed -nE 's/^ *([0-9,]+) +\( *[0-9.]+%\) +(.*)$/\1\t\2/p' |
            awk -F'\t' '$2 != "PROGRAM TOTALS" { gsub(",", "", $1); print $1 "\t" $2 }' >"$tmp/$r.funciones"
    done
    awk -F'\t' -v d="$3" -v top="$top" '
        NR == FNR { a[$2] = $1; next }
        { dif = $1 - a[$2]; if (dif > 0) printf "%12.1f  %s\n", dif / d, $2 }' \
        "$tmp/$1.funciones" "$tmp/$2.funciones" | sort -rn | awk -v top="$top" 'NR <= top'
}

t1=$(contar tics1 --tics "$tics")
t2=$(contar tics2 --tics $((2 * tics)))
d1=$(contar cuadros1 --tics "$cuadros" --dibujar)
d2=$(contar cuadros2 --tics $((2 * cuadros)) --dibujar)

por_tic=$(awk -v a="$t1" -v b="$t2" -v n="$tics" 'BEGIN { printf "%.1f", (b - a) / n }')
por_pasada=$(awk -v a="$d1" -v b="$d2" -v n="$cuadros" 'BEGIN { printf "%.1f", (b - a) / n }')
por_cuadro=$(awk -v p="$por_pasada" -v t="$por_tic" 'BEGIN { printf "%.1f", p - t }')

echo "== instrucciones (callgrind, semilla 1$([ "${GRABAR:-0}" = 1 ] && echo ", grabando la repeticion")) =="
echo "tics: $tics y $((2 * tics)) -> $t1 y $t2 instrucciones"
echo "cuadros: $cuadros y $((2 * cuadros)) (un tic y un cuadro cada uno) -> $d1 y $d2 instrucciones"
echo "instrucciones por tic: $por_tic"
echo "instrucciones por tic y cuadro: $por_pasada"
echo "instrucciones por cuadro: $por_cuadro"
echo
echo "== un tic: instrucciones por función (las $top mayores) =="
por_funcion tics1 tics2 "$tics"
echo
echo "== un tic y un cuadro: instrucciones por función (las $top mayores) =="
por_funcion cuadros1 cuadros2 "$cuadros"
