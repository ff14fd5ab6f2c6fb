#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; ends with
# the test runner's summary. With --compilar it stops after the build (CI
# starts its background builds between the two).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/dependencias.sh"
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$raiz/build" -j"$(nproc)"
[ "${1:-}" = --compilar ] && exit 0
cd "$raiz/build"
# Two more tests than cores: the window tests spend most of their time
# waiting on a game that runs in real time, and would leave a core idle.
ctest --output-on-failure -j"$(($(nproc) + 2))"
