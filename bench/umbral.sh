#!/usr/bin/env bash
# Runs bench/umbral_presentar.cpp in a private Xvfb at 16 and 24 bits: the
# CPU (program and X server) of presenting shares of the screen in part
# against presenting it whole.
#   bench/umbral.sh [VECES]      BUILD=dir (default build-perf)
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$raiz/build-perf}
programa=$build/bench/umbral_presentar
[[ -x $programa ]] || { echo "umbral: falta $programa (cmake --build $build --target umbral_presentar)" >&2; exit 1; }
tmp=$(mktemp -d)
source "$raiz/scripts/xvfb.sh"
trap 'parar_x; rm -rf "$tmp"' EXIT
for profundidad in ${PROFUNDIDADES:-16 24}; do
    arrancar_x "640x480x$profundidad" "$tmp/xvfb.log"
    XPID=$xvfb_pid "$programa" "$@"
    parar_x
done
