#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, only
# those that are missing. Packages named as arguments are installed instead
# of that list (a stage that needs others names them: scripts/web.sh,
# tests/e2e/paquete.sh). Uses sudo when not run as root; waits for the
# package lock when another apt is running.
set -euo pipefail

paquetes=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-mixer1.2-dev
  googletest libgtest-dev libbenchmark-dev libwebsockets-dev
  nginx openssl
  libfreetype-dev fonts-dejavu-core libpng-dev
  xvfb xdotool imagemagick x11-utils valgrind
)
[ $# -eq 0 ] || paquetes=("$@")

faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${faltan[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=900 update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
  -o DPkg::Lock::Timeout=900 "${faltan[@]}"
