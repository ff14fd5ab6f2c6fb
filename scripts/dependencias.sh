#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, only
# those that are missing, and any packages named as arguments (for a stage
# that needs more). Uses sudo when not run as root; waits for the package
# lock when another apt is running.
set -euo pipefail

paquetes=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-mixer1.2-dev
  googletest libgtest-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core libpng-dev
  xvfb xdotool imagemagick x11-utils valgrind
  "$@"
)

faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${faltan[*]}"
$sudo apt-get update -o DPkg::Lock::Timeout=900
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "${faltan[@]}"
