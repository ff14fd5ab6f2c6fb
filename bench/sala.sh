#!/usr/bin/env bash
# The relay's figures (docs/rendimiento.md): SALAS rooms of two players on
# 127.0.0.1, each player sending 100 inputs a second for SEGUNDOS seconds
# (tools/sala/carga.cpp). Prints the relay's CPU (share of one core) over
# the play less its first and last two seconds, the messages it relayed a
# second in that window (a load generator that falls behind sends fewer
# than asked), rooms per core at 100 inputs a second a player from those
# two, its memory per room, and the time a message spends inside it
# (tumbleon-sala --medir).
#   bench/sala.sh BUILD [SALAS] [SEGUNDOS]
# SALA_CPU=N runs the relay on core N alone (taskset); CARGA_CPUS=A,B,...
# runs one load generator on each of those cores, the rooms shared among
# them, so that the generators keep up and rooms per core is the relay's.
set -eu
build=$1 salas=${2:-200} segundos=${3:-20}
[ "$segundos" -ge 6 ] || { echo "SEGUNDOS: 6 at least" >&2; exit 2; }
IFS=, read -r -a cpus <<<"${CARGA_CPUS:-}"
generadores=${#cpus[@]}
[ "$generadores" -ge 1 ] || generadores=1
dir=$(mktemp -d)
pid="" cargas=()
trap 'kill -9 $pid "${cargas[@]}" 2>/dev/null; rm -rf "$dir"' EXIT
fijar=()
[ -z "${SALA_CPU:-}" ] || fijar=(taskset -c "$SALA_CPU")
"${fijar[@]}" "$build/tools/sala/tumbleon-sala" --puerto 0 --escuchar 127.0.0.1 --medir >"$dir/sala.out" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q escuchando "$dir/sala.out" && break; sleep 0.1; done
puerto=$(grep -m1 escuchando "$dir/sala.out" | sed 's/.*://')
rss() { awk '/VmRSS/ {print $2}' /proc/$pid/status; }
cpu() { awk '{print $14 + $15}' /proc/$pid/stat; }
# Waits for every generator's line of second $1: the messages all received by then.
segundo() {
  local total=0 g m
  for ((g = 0; g < generadores; g++)); do
    m=""
    for _ in $(seq 600); do
      m=$(sed -n "s/^segundo $1: recibidos //p" "$dir/carga$g.out")
      [ -n "$m" ] && break
      sleep 0.05
    done
    [ -n "$m" ] || { echo "no second $1 from load generator $g" >&2; exit 1; }
    total=$((total + m))
  done
  echo "$total"
}
rss0=$(rss)
for ((g = 0; g < generadores; g++)); do
  desde=$((salas * g / generadores)) hasta=$((salas * (g + 1) / generadores))
  fijar=()
  [ -z "${cpus[$g]:-}" ] || fijar=(taskset -c "${cpus[$g]}")
  "${fijar[@]}" "$build/tools/sala/sala_carga" "$puerto" $((hasta - desde)) "$segundos" "$desde" >"$dir/carga$g.out" &
  cargas+=($!)
done
m0=$(segundo 2); cpu0=$(cpu); t0=$(date +%s%N)
m1=$(segundo $((segundos - 2))); cpu1=$(cpu); t1=$(date +%s%N)
rss1=$(rss)
wait "${cargas[@]}"
kill -TERM $pid; wait $pid || true
hz=$(getconf CLK_TCK)
cat "$dir"/carga*.out | grep -v '^segundo '
awk -v c0=$cpu0 -v c1=$cpu1 -v t0=$t0 -v t1=$t1 -v hz=$hz -v s=$salas -v r0=$rss0 -v r1=$rss1 \
  -v m0=$m0 -v m1=$m1 'BEGIN {
  segundos = (t1 - t0) / 1e9
  uso = (c1 - c0) / hz / segundos
  porSegundo = (m1 - m0) / segundos
  printf "cpu del servidor: %.1f %% de un nucleo con %d salas\n", 100 * uso, s
  printf "mensajes relevados por segundo: %.0f (%.0f %% de los %d pedidos)\n", porSegundo, 100 * porSegundo / (200 * s), 200 * s
  printf "salas por nucleo a 100 entradas/s por jugador: %.0f\n", porSegundo / 200 / uso
  printf "memoria: %d kB sin salas, %d kB con %d: %.1f kB por sala\n", r0, r1, s, (r1 - r0) / s
}'
grep "^dentro" "$dir/sala.out"
