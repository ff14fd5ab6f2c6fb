#!/usr/bin/env bash
# Instructions of online play's pieces, counted by callgrind on red_bench:
# each benchmark runs a fixed number of iterations, and callgrind collects
# only inside the function measured, so the total over the iterations is the
# count per call. A tick (moverMundo) is counted inside the rollback.
#
#   bench/instrucciones_red.sh        (RED_BENCH=path overrides build-perf/bench/red_bench)
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
bench=${RED_BENCH:-$raiz/build-perf/bench/red_bench}
if [[ ! -x $bench ]]; then
    echo "instrucciones_red: no está $bench (compila: cmake -S . -B build-perf -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-perf --target red_bench)" >&2
    exit 1
fi
command -v valgrind >/dev/null || { echo "instrucciones_red: falta valgrind (apt-get install valgrind)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# contar BENCHMARK FUNCION: instructions inside FUNCION over the run.
contar() {
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" --collect-atstart=no --toggle-collect="$2" \
        "$bench" --benchmark_filter="^$1/" >/dev/null 2>"$tmp/err" || {
        echo "instrucciones_red: falló $1:" >&2
        tail -5 "$tmp/err" >&2
        exit 1
    }
    awk '/^(summary|totals):/ { print $2; exit }' "$tmp/cg"
}

iteraciones=20000  # red_bench.cpp: ITERACIONES
guardar=$(contar BM_GuardarMundo 'guardarMundo(*')
restaurar=$(contar BM_RestaurarMundo 'restaurarMundo(*')
vuelta=$(contar BM_VueltaAtras30 '*volverAtras30(*')
tic=$(contar BM_VueltaAtras30 'moverMundo(*')
awk -v g="$guardar" -v r="$restaurar" -v v="$vuelta" -v t="$tic" -v n="$iteraciones" 'BEGIN {
    printf "guardarMundo:             %8.0f instrucciones\n", g / n
    printf "restaurarMundo:           %8.0f instrucciones\n", r / n
    printf "vuelta atras de 30 tics:  %8.0f instrucciones (presupuesto 100000)\n", v / (n / 10)
    printf "un tic (moverMundo):      %8.0f instrucciones\n", t / (n / 10 * 30)
}'
