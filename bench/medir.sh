#!/usr/bin/env bash
# Every performance figure of the game next to its budget, PASS or MISS:
# builds build-perf (RelWithDebInfo), then runs the benchmarks
# (tumbleon_bench), the match runner (partida), the instruction counts
# (instrucciones.sh), the real game under Xvfb (juego_real.sh) and the game
# beside its SDL floor and the peers gav and slimevolley (comparar.sh).
#
#   bench/medir.sh [--instalar]     (--instalar: apt-get install gav slimevolley)
#
# Times are CPU times of the measuring thread, the best of several
# repetitions, so that other work on the machine disturbs them little.
# RAPIDO=1 shortens every run (for a quick look; figures are noisier).
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$raiz/build-perf}
rapido=${RAPIDO:-0}

for programa in cmake jq valgrind Xvfb xdotool /usr/bin/time; do
    command -v "$programa" >/dev/null || {
        echo "medir: falta $programa (apt-get install cmake jq valgrind xvfb xdotool time libbenchmark-dev)" >&2
        exit 1
    }
done

echo "== compilando en $build =="
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target tumbleon partida tumbleon_bench suelo_sdl contar_cuadros >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

resultados=()
# juzgar NOMBRE VALOR OPERADOR LIMITE UNIDAD
juzgar() {
    local veredicto
    veredicto=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { ok = (op == "<=") ? (v <= l) : (v >= l); print ok ? "PASS" : "MISS" }')
    resultados+=("$(printf '%-44s %14s %-6s %s %-10s %s' "$1" "$2" "$5" "$3" "$4" "$veredicto")")
}

# ---- benchmarks --------------------------------------------------------
if [[ $rapido == 1 ]]; then reps=2; minimo=0.1; tics=500000; n_tics=20000; n_cuadros=100; segundos=5
else reps=5; minimo=0.5; tics=2000000; n_tics=100000; n_cuadros=400; segundos=10; fi

echo "== tumbleon_bench ($reps repeticiones) =="
"$build/bench/tumbleon_bench" --benchmark_repetitions="$reps" --benchmark_min_time="$minimo" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$tmp/bench.json" --benchmark_out_format=json >"$tmp/bench.txt"
# cpu BENCHMARK: best CPU time of the repetitions, nanoseconds.
cpu() {
    jq -r --arg n "$1" '[.benchmarks[] | select(.run_type == "iteration" and (.run_name == $n or (.run_name | startswith($n + "/"))))
        | .cpu_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit])] | min' "$tmp/bench.json"
}
tic=$(cpu BM_Tic); tic_suelo=$(cpu BM_TicSuelo)
cuadro=$(cpu BM_Cuadro); suelo_sdl=$(cpu BM_CuadroSueloSdl); suelo_mem=$(cpu BM_CuadroSueloMemoria)
pasada=$(cpu BM_TicYCuadro)
cargar=$(cpu BM_CargarMundo); cargar_juego=$(cpu BM_CargarJuego); cargar_suelo=$(cpu BM_CargarSuelo)
liberar=$(cpu BM_LiberarMundo)
f() { awk -v x="$1" -v d="$2" -v p="${3:-1}" 'BEGIN { printf "%.*f", p, x / d }'; }

echo "tic: $(f "$tic" 1) ns (suelo: entrada y nubes $(f "$tic_suelo" 1) ns)"
echo "cuadro: $(f "$cuadro" 1000) us; suelo SDL $(f "$suelo_sdl" 1000) us; suelo memoria (memcpy 614400 B) $(f "$suelo_mem" 1000) us"
echo "tic y cuadro durante el juego: $(f "$pasada" 1000) us"
echo "cargar el mundo: $(f "$cargar" 1e6 2) ms; con el título (esperas instantáneas) $(f "$cargar_juego" 1e6 2) ms; suelo (leer y convertir las imágenes) $(f "$cargar_suelo" 1e6 2) ms"
echo "liberar el mundo: $(f "$liberar" 1000) us"

juzgar "cuadro / suelo SDL (misma corrida)" "$(f "$cuadro" "$suelo_sdl" 3)" "<=" 1.10 "x"
juzgar "cargar el mundo (crearFondo+crearObjetos)" "$(f "$cargar" 1e6 2)" "<=" 50 "ms"
juzgar "cargar el juego (cargarJuego, sin esperas)" "$(f "$cargar_juego" 1e6 2)" "<=" 50 "ms"

# ---- match runner --------------------------------------------------------
echo "== partida ($tics tics, la mejor de 3) =="
mejor=0
for _ in 1 2 3; do
    r=$("$build/tools/partida/partida" --carpeta "$raiz" --tics "$tics" 2>/dev/null | sed -n 's/^tics por segundo: //p')
    echo "tics por segundo: $r"
    mejor=$(awk -v a="$mejor" -v b="$r" 'BEGIN { print (b > a) ? b : a }')
done
juzgar "tics por segundo, sin pantalla (partida)" "$mejor" ">=" 1000000 "tics/s"
juzgar "tics por segundo, tiempo de cpu (BM_Tic)" "$(f 1e9 "$tic" 0)" ">=" 1000000 "tics/s"

# ---- instructions --------------------------------------------------------
echo "== instrucciones =="
PARTIDA="$build/tools/partida/partida" "$raiz/bench/instrucciones.sh" "$n_tics" "$n_cuadros" | tee "$tmp/instr.txt"
juzgar "instrucciones por tic (callgrind)" "$(sed -n 's/^instrucciones por tic: //p' "$tmp/instr.txt")" "<=" 2000 "instr"
# 0.70 of the 1,271,687 a frame took before the keyed pictures were encoded.
juzgar "instrucciones por cuadro (callgrind)" "$(sed -n 's/^instrucciones por cuadro: //p' "$tmp/instr.txt")" "<=" 890181 "instr"

# ---- the real game -------------------------------------------------------
for profundidad in 24 16; do
    echo
    PROFUNDIDAD=$profundidad SEGUNDOS=$segundos "$raiz/bench/juego_real.sh" "$build/tumbleon" | tee "$tmp/real$profundidad.txt"
    cpu_real=$(sed -n 's/^cpu jugando: \([0-9.]*\) %.*/\1/p' "$tmp/real$profundidad.txt")
    rss=$(sed -n 's/^memoria residente máxima: \([0-9.]*\) MB.*/\1/p' "$tmp/real$profundidad.txt")
    juzgar "juego bajo Xvfb de $profundidad bits: cpu jugando" "$cpu_real" "<=" 8 "%"
    juzgar "juego bajo Xvfb de $profundidad bits: memoria máxima" "$rss" "<=" 16 "MB"
done

# ---- beside the floor and the peers ------------------------------------------
echo
BUILD="$build" SEGUNDOS=$segundos RONDAS=$([[ $rapido == 1 ]] && echo 1 || echo 3) \
    "$raiz/bench/comparar.sh" "$@" | tee "$tmp/comparar.txt"
sobre=$(sed -n 's/^tumbleon a 16 bits sobre el suelo: Pss_Anon [0-9.-]*–\([0-9.-]*\) MB.*/\1/p' "$tmp/comparar.txt")
[[ -n $sobre ]] && juzgar "memoria anónima sobre el suelo, 16 bits" "$sobre" "<=" 2 "MB"
"$build/bench/tumbleon_bench" --benchmark_filter=BM_MemoriaImagenes --benchmark_format=json 2>/dev/null |
    jq -r '.benchmarks[] | "imágenes del mundo a \(.run_name | split("/")[1]) bits: \(.bytes_rle / 1e6 * 100 | round / 100) MB codificadas, \(.bytes_plano / 1e6 * 100 | round / 100) MB sin codificar"'

echo
echo "== cifras y presupuestos =="
printf '%-44s %14s %-6s %s %-10s %s\n' "cifra" "medida" "" "" "presupuesto" ""
printf '%s\n' "${resultados[@]}"
