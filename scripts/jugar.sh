#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the folder
# that holds ima/.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/dependencias.sh"
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$raiz/build" --target tumbleon -j"$(nproc)"
cd "$raiz"
exec "$raiz/build/tumbleon"
