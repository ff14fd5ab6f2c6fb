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
# everything they need at run time. A private apt instance (its own state,
# lists and cache, architecture armel, an empty dpkg status) only downloads;
# dpkg-deb unpacks. The host's dpkg and package lists are not touched. The
# cross compiler has its own C library headers, so libc6-dev is left out.
# Run as root, apt downloads as its own unprivileged user (_apt) where the
# system has one: the instance lives in a folder of /tmp that user can reach
# (the build folder may be under a private home), and the folders it
# downloads into are that user's.
ejecucion=(libsdl1.2debian libsdl-mixer1.2 libstdc++6)
desarrollo=(libsdl1.2-dev libsdl-mixer1.2-dev libgtest-dev)
if [ ! -f "$sysroot/.hecho" ]; then
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  apt_dir=$(mktemp -d /tmp/tumbleon-apt-armel-XXXXXX)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir"/{lists/partial,archivos/partial,partes,preferencias,descargas}
  : >"$apt_dir/status"
  usuario=root
  if [ "$(id -u)" -eq 0 ] && id -u _apt >/dev/null 2>&1; then
    usuario=_apt
    chmod 755 "$apt_dir"
    chown _apt "$apt_dir"/{lists/partial,archivos/partial,descargas}
  fi
  cat >"$apt_dir/apt.conf" <<CONF
APT::Architecture "armel";
APT::Architectures { "armel"; };
APT::Install-Recommends "false";
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir";
Dir::Cache::Archives "$apt_dir/archivos";
Dir::Etc::Parts "$apt_dir/partes";
Dir::Etc::PreferencesParts "$apt_dir/preferencias";
Debug::NoLocking "true";
APT::Sandbox::User "$usuario";
CONF
  export APT_CONFIG=$apt_dir/apt.conf
  echo "ARM sysroot: downloading Debian's armel packages"
  # apt falls back to root, with a warning, where its user cannot write: a
  # fault of this script, so it stops.
  avisos=$apt_dir/avisos.txt
  {
    apt-get update -q >/dev/null
    apt-get install -y -q -d "${ejecucion[@]}" >/dev/null
    (cd "$apt_dir/descargas" && apt-get download -q "${desarrollo[@]}" >/dev/null)
  } 2>"$avisos" || { cat "$avisos" >&2; exit 1; }
  cat "$avisos" >&2
  if grep -q unsandboxed "$avisos"; then
    echo "ARM sysroot: apt could not download as $usuario" >&2
    exit 1
  fi
  n=0
  for deb in "$apt_dir"/archivos/*.deb "$apt_dir"/descargas/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
    n=$((n + 1))
  done
  unset APT_CONFIG
  rm -rf "$apt_dir"
  trap - EXIT
  echo "ARM sysroot: $n packages, $(du -sh "$sysroot" | cut -f1) in $sysroot"
  touch "$sysroot/.hecho"
fi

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
