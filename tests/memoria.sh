#!/usr/bin/env bash
# Runs a headless game (tests/recorrido.cpp: loading, some hundreds of
# frames, a set won and one lost, the end screen, the teardown) under
# valgrind's memcheck. Fails on any memory error and on any block
# definitely lost. With SDL's dummy drivers no suppression is needed: the
# report covers SDL and SDL_mixer as well as the game. Exits 77 (skipped) for
# a cross-build (TUMBLEON_EMULADOR set).
#   tests/memoria.sh [path of tumbleon_recorrido]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
recorrido=${1:-$raiz/build/tests/tumbleon_recorrido}
if [ -n "${TUMBLEON_EMULADOR:-}" ]; then
  echo "SKIPPED: valgrind cannot run ARM code under the emulator; the native builds run this check"
  exit 77
fi
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed (scripts/dependencias.sh installs it)"
  exit 1
fi
registro=$(mktemp /tmp/tumbleon-memoria-XXXXXX)
trap 'rm -f "$registro"' EXIT
estado=0
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=3 \
  --gen-suppressions=all \
  --log-file="$registro" "$recorrido" >/dev/null || estado=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|suppressed:" "$registro" | sed 's/^==[0-9]*== *//'
if [ "$estado" -ne 0 ]; then
  cat "$registro"
  echo "memoria: FALLO (estado $estado)"
  exit 1
fi
echo "memoria: sin errores ni fugas definitivas"
