#!/usr/bin/env bash
# The relay's figures (docs/rendimiento.md): SALAS rooms of two players on
# 127.0.0.1, each player sending 100 inputs a second for SEGUNDOS seconds
# (tools/sala/carga.cpp). Prints the relay's CPU (share of one core over the
# play), rooms per core at that rate, its memory per room, and the time a
# message spends inside it (tumbleon-sala --medir).
#   bench/sala.sh BUILD [SALAS] [SEGUNDOS]
set -eu
build=$1 salas=${2:-200} segundos=${3:-20}
dir=$(mktemp -d)
trap 'kill -9 $pid 2>/dev/null; rm -rf "$dir"' EXIT
"$build/tools/sala/tumbleon-sala" --puerto 0 --escuchar 127.0.0.1 --medir >"$dir/sala.out" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q escuchando "$dir/sala.out" && break; sleep 0.1; done
puerto=$(grep -m1 escuchando "$dir/sala.out" | sed 's/.*://')
rss() { awk '/VmRSS/ {print $2}' /proc/$pid/status; }
cpu() { awk '{print $14 + $15}' /proc/$pid/stat; }
rss0=$(rss)
"$build/tools/sala/sala_carga" "$puerto" "$salas" "$segundos" >"$dir/carga.out" &
carga=$!
for _ in $(seq 300); do grep -q "salas jugando" "$dir/carga.out" && break; sleep 0.1; done
sleep 2
cpu0=$(cpu); t0=$(date +%s%N)
sleep $((segundos - 4))
cpu1=$(cpu); t1=$(date +%s%N)
rss1=$(rss)
wait $carga
kill -TERM $pid; wait $pid || true
hz=$(getconf CLK_TCK)
cat "$dir/carga.out"
awk -v c0=$cpu0 -v c1=$cpu1 -v t0=$t0 -v t1=$t1 -v hz=$hz -v s=$salas -v r0=$rss0 -v r1=$rss1 'BEGIN {
  uso = (c1 - c0) / hz / ((t1 - t0) / 1e9)
  printf "cpu del servidor: %.1f %% de un nucleo con %d salas\n", 100 * uso, s
  printf "salas por nucleo a 100 entradas/s por jugador: %.0f\n", s / uso
  printf "memoria: %d kB sin salas, %d kB con %d: %.1f kB por sala\n", r0, r1, s, (r1 - r0) / s
}'
grep "^dentro" "$dir/sala.out"
