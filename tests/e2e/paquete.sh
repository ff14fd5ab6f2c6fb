#!/usr/bin/env bash
# The Debian package from end to end, as a player gets it. Changes the
# machine (installs and purges the package), so it is a CI stage, not a test
# of the suite; run it as root on a machine without tumbleon installed.
#   paquete.sh [CARPETA_COMPILACION]   (default: build; configured if missing)
# Builds the package; checks it with lintian (no errors), and the menu entry
# and AppStream data with their validators; installs it with apt-get; plays
# the installed game from an empty folder in an X window (tests/e2e/ventana.sh);
# purges it and checks that none of its files or folders is left.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
compilacion=$(realpath -m "${1:-$raiz/build}")

if dpkg-query -W -f='${Status}' tumbleon 2>/dev/null | grep -q "ok installed"; then
  echo "FAIL: tumbleon is already installed here; purge it first (apt-get purge tumbleon)"
  exit 1
fi
"$raiz/scripts/dependencias.sh" lintian desktop-file-utils appstream

echo "== package"
[ -f "$compilacion/CMakeCache.txt" ] || cmake -S "$raiz" -B "$compilacion" >/dev/null
cmake --build "$compilacion" -j"$(nproc)" --target tumbleon tumbleon_paquete
rm -f "$compilacion"/tumbleon_*.deb
(cd "$compilacion" && cpack -G DEB >/dev/null)
paquetes=("$compilacion"/tumbleon_*.deb)
deb=${paquetes[0]}
[ -f "$deb" ] || { echo "FAIL: no package made"; exit 1; }
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends

echo "== lintian"
lintian --fail-on error --display-info "$deb"

echo "== menu entry and AppStream data"
desktop-file-validate "$raiz/paquete/tumbleon.desktop"
appstreamcli validate --no-net "$compilacion/paquete/io.github.tumbleon.Tumbleon.metainfo.xml"

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "$deb"
purgar() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=900 tumbleon; }
lista=$(mktemp)
trap 'dpkg-query -W tumbleon >/dev/null 2>&1 && purgar; rm -f "$lista"' EXIT
dpkg -L tumbleon >"$lista"

echo "== play the installed game from an empty folder"
# A player's shell has /usr/games in its PATH; root's may not.
case ":$PATH:" in *:/usr/games:*) ;; *) PATH="$PATH:/usr/games" ;; esac
"$raiz/tests/e2e/ventana.sh" instalado tumbleon /usr/share/games/tumbleon

echo "== purge"
purgar
fallo=0
estado=$(dpkg-query -W -f='${db:Status-Abbrev}' tumbleon 2>/dev/null || true)
if [ -n "$estado" ] && [ "${estado:1:1}" != n ]; then
  echo "FAIL: dpkg still holds tumbleon: $estado"
  fallo=1
fi
# Every file of the package is gone, and so is every folder that was its own.
while read -r ruta; do
  if [ -e "$ruta" ] && { [ ! -d "$ruta" ] || [[ $ruta == *tumbleon* ]]; }; then
    echo "FAIL: left behind: $ruta"
    fallo=1
  fi
done <"$lista"
[ "$fallo" -eq 0 ] || exit 1
echo "PASS: package built, checked, installed, played and purged"
