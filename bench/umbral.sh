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
xvfb_pid=""
trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
source "$raiz/bench/xvfb.sh"
for profundidad in ${PROFUNDIDADES:-16 24}; do
    arrancar_x "640x480x$profundidad"
    XPID=$xvfb_pid "$programa" "$@"
    kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
done
