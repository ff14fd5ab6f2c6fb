#!/usr/bin/env bash
# Long headless matches played by the desktop's match runner and by the same
# runner built for node, seed by seed: the reports (score, sets, touches,
# serves and the fingerprint of the world at the end, floats to the last bit)
# must be the same. Run by ctest in build-web (cmake/web.cmake).
#   partida.sh PARTIDA_ESCRITORIO PARTIDA_NODO.js CARPETA_DEL_JUEGO
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 PARTIDA_ESCRITORIO PARTIDA_NODO.js CARPETA_DEL_JUEGO" >&2; exit 2; }
escritorio=$1 nodo=$2 carpeta=$3
# Seed and ticks: three matches of about nine hours of play at 60 ticks a
# second, and a shorter one that ends on a ball turning by a cosf that the
# browser's own maths library gave one bit off.
partidas=("1 2000000" "7 2000000" "2024 2000000" "1 200000")
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA

# The report's lines ("name: value"; the browser's SDL prints a note of its
# own) without those that measure the machine's pace.
informe() { grep -E '^[a-z ]+: ' | grep -v -e '^segundos:' -e '^tics por segundo:'; }

fallos=0
for p in "${partidas[@]}"; do
  read -r semilla tics <<<"$p"
  a=$("$escritorio" --carpeta "$carpeta" --semilla "$semilla" --tics "$tics" 2>/dev/null | informe)
  b=$(node "$nodo" --carpeta "$carpeta" --semilla "$semilla" --tics "$tics" 2>/dev/null | informe)
  grep -q '^huella: ' <<<"$a" || { echo "seed $semilla: the desktop runner gave no report"; fallos=1; continue; }
  if [ "$a" = "$b" ]; then
    echo "seed $semilla, $tics ticks: the same in node ($(grep -e '^toques' -e '^huella' <<<"$a" | tr '\n' ' '))"
  else
    echo "seed $semilla, $tics ticks: node differs from the desktop"
    diff <(echo "$a") <(echo "$b") || true
    fallos=1
  fi
done
exit "$fallos"
