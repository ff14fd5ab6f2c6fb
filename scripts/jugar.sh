#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the folder
# that holds ima/, with this script's arguments (./scripts/jugar.sh
# --dos-jugadores); the game's usage line names this script, and a relative
# file (--repetir FILE) is taken from the folder the script was started in
# (TUMBLEON_CARPETA_INICIAL).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/dependencias.sh"
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$raiz/build" --target tumbleon -j"$(nproc)"
export TUMBLEON_CARPETA_INICIAL="$PWD"
cd "$raiz"
exec -a "$0" "$raiz/build/tumbleon" "$@"
