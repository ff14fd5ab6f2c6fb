#!/usr/bin/env bash
# The handheld build: the whole project cross-built for ARM (Debian's armel,
# soft float) in the handheld configuration, and every test run under
# qemu-arm. Installs the cross compiler and the emulator when missing, and
# makes the ARM sysroot once (kept in the build folder).
#   scripts/arm.sh [ctest arguments...]     build folder: build-arm
#   scripts/arm.sh --preparar               only install what is missing and
#                                           make the sysroot (CI runs it in
#                                           the background, during other work)
set -euo pipefail
preparar=0
if [ "${1:-}" = --preparar ]; then
  preparar=1
  shift
fi
raiz=$(cd "$(dirname "$0")/.." && pwd)
# Absolute from here on (a relative one is taken from the caller's folder):
# the sysroot's path goes to the compiler and the emulator, and the script
# changes folder.
build=${TUMBLEON_ARM_BUILD:-$raiz/build-arm}
mkdir -p "$build"
build=$(cd "$build" && pwd)
sysroot=$build/sysroot

"$raiz/scripts/dependencias.sh"

# The cross compiler, the emulator, zip and unzip (for the package and its
# test), and the desktop C library's sources (its maths and double sum go
# into the ARM build: cmake/mates_glibc.cmake).
faltan=()
for p in g++-arm-linux-gnueabi qemu-user zip unzip glibc-source; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${faltan[*]}"
  $sudo apt-get update -o DPkg::Lock::Timeout=900
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=900 "${faltan[@]}"
fi

# The sysroot: Debian's armel SDL, SDL_mixer, C++ runtime and GoogleTest with
# everything they need at run time, made once (scripts/sysroot_arm.sh).
"$raiz/scripts/sysroot_arm.sh" "$sysroot"

[ "$preparar" = 0 ] || exit 0

# The desktop's match runner, which long matches of the ARM runner are
# compared with (tests/mates/partida.sh): built in build/ as scripts/probar.sh
# does.
[ -f "$raiz/build/CMakeCache.txt" ] ||
  cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$raiz/build" -j"$(nproc)" --target partida

cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/arm-linux-gnueabi.cmake" \
  -DTUMBLEON_SYSROOT="$sysroot" -DTUMBLEON_GP2X=ON \
  -DTUMBLEON_PARTIDA_ESCRITORIO="$raiz/build/tools/partida/partida" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# No maths-library tunable on ARM: the results there must match x86 as they
# are (the emulator takes it away from the tests' own environment too).
unset GLIBC_TUNABLES
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --output-on-failure -j"$(nproc)" "$@"
echo "ARM stage: ${SECONDS} s"
