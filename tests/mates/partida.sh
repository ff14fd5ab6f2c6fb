#!/usr/bin/env bash
# Long headless matches played by the desktop's match runner and by the same
# runner of another build (built for node, or for ARM and run under the
# emulator), seed by seed: the reports (score, sets, touches, serves and the
# fingerprint of the world at the end, floats to the last bit) must be the
# same. Run by ctest in build-web (cmake/web.cmake) and build-arm
# (tests/CMakeLists.txt), each with its own seeds and ticks, and the
# opponent's level where a match names one (normal otherwise).
#   partida.sh CARPETA_DEL_JUEGO "SEMILLA:TICS[:NIVEL] ..." PARTIDA_ESCRITORIO OTRA_PARTIDA [ARGUMENTO...]
# OTRA_PARTIDA and its arguments are the command that runs the other runner
# (for example: node tumbleon_partida_web.js).
set -euo pipefail
[ $# -ge 4 ] || {
  echo "usage: $0 CARPETA_DEL_JUEGO \"SEMILLA:TICS[:NIVEL] ...\" PARTIDA_ESCRITORIO OTRA_PARTIDA [ARGUMENTO...]" >&2
  exit 2
}
carpeta=$1 partidas=$2 escritorio=$3
shift 3
otra=("$@")
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA

# The report's lines ("name: value"; the browser's SDL prints a note of its
# own) without those that measure the machine's pace.
informe() { grep -E '^[a-z ]+: ' | grep -v -e '^segundos:' -e '^tics por segundo:'; }

fallos=0
for p in $partidas; do
  semilla=${p%%:*} tics=${p#*:} nivel=normal
  if [[ $tics == *:* ]]; then
    nivel=${tics#*:} tics=${tics%%:*}
  fi
  # A runner that fails or prints no report leaves its side empty: the
  # comparison below says so.
  a=$("$escritorio" --carpeta "$carpeta" --semilla "$semilla" --tics "$tics" --nivel "$nivel" 2>/dev/null | informe) || true
  b=$("${otra[@]}" --carpeta "$carpeta" --semilla "$semilla" --tics "$tics" --nivel "$nivel" 2>/dev/null | informe) || true
  grep -q '^huella: ' <<<"$a" || { echo "seed $semilla: the desktop runner gave no report"; fallos=1; continue; }
  if [ "$a" = "$b" ]; then
    echo "seed $semilla, $tics ticks, $nivel: the same ($(grep -e '^toques' -e '^huella' <<<"$a" | tr '\n' ' '))"
  else
    echo "seed $semilla, $tics ticks, $nivel: the other build differs from the desktop"
    diff <(echo "$a") <(echo "$b") || true
    fallos=1
  fi
done
exit "$fallos"
