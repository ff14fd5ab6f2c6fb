#!/usr/bin/env bash
# The Debian packages from end to end, as a player and a host get them.
# Changes the machine (installs and purges the packages), so it is a CI
# stage, not a test of the suite; run it as root on a machine without them.
#   paquete.sh [CARPETA_COMPILACION]   (default: build; configured if missing)
# Builds the game's package and the relay's (tumbleon-sala); checks them
# with lintian (no errors), the menu entry and AppStream data with their
# validators; installs them with apt-get; plays the installed game from an
# empty folder in an X window (tests/e2e/ventana.sh); checks the relay's
# service with systemd-analyze and starts the installed relay on 127.0.0.1;
# purges both and checks that none of their files or folders is left.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
compilacion=$(realpath -m "${1:-$raiz/build}")

for nombre in tumbleon tumbleon-sala; do
  if dpkg-query -W -f='${Status}' "$nombre" 2>/dev/null | grep -q "ok installed"; then
    echo "FAIL: $nombre is already installed here; purge it first (apt-get purge $nombre)"
    exit 1
  fi
done
"$raiz/scripts/dependencias.sh" lintian desktop-file-utils appstream systemd

echo "== package"
[ -f "$compilacion/CMakeCache.txt" ] || cmake -S "$raiz" -B "$compilacion" >/dev/null
cmake --build "$compilacion" -j"$(nproc)" --target tumbleon tumbleon-sala tumbleon_paquete
rm -f "$compilacion"/tumbleon_*.deb "$compilacion"/tumbleon-sala_*.deb
(cd "$compilacion" && cpack -G DEB >/dev/null)
paquetes=("$compilacion"/tumbleon_*.deb)
deb=${paquetes[0]}
paquetes=("$compilacion"/tumbleon-sala_*.deb)
deb_sala=${paquetes[0]}
for d in "$deb" "$deb_sala"; do
  [ -f "$d" ] || { echo "FAIL: no package made ($d)"; exit 1; }
  echo "$(basename "$d"): $(stat -c %s "$d") bytes"
  dpkg-deb -f "$d" Depends
done
# The game's package holds the game alone.
if dpkg-deb -c "$deb" | grep -q sala; then
  echo "FAIL: the game's package carries the relay"
  exit 1
fi

echo "== lintian"
lintian --fail-on error --display-info "$deb" "$deb_sala"

echo "== menu entry and AppStream data"
desktop-file-validate "$raiz/paquete/tumbleon.desktop"
appstreamcli validate --no-net "$compilacion/paquete/io.github.tumbleon.Tumbleon.metainfo.xml"

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "$deb" "$deb_sala"
purgar() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=900 tumbleon tumbleon-sala; }
lista=$(mktemp)
trap 'dpkg-query -W tumbleon tumbleon-sala >/dev/null 2>&1 && purgar; rm -f "$lista"' EXIT
dpkg -L tumbleon tumbleon-sala >"$lista"

echo "== play the installed game from an empty folder"
# A player's shell has /usr/games in its PATH; root's may not.
case ":$PATH:" in *:/usr/games:*) ;; *) PATH="$PATH:/usr/games" ;; esac
"$raiz/tests/e2e/ventana.sh" instalado tumbleon /usr/share/games/tumbleon

echo "== the installed relay"
# Its nginx site is where its manual says.
[ -f /usr/share/doc/tumbleon-sala/nginx.conf ] || { echo "FAIL: no /usr/share/doc/tumbleon-sala/nginx.conf"; exit 1; }
# The service as systemd reads it (the program it names is installed), then
# the relay itself on loopback: it says where it listens, and SIGTERM ends
# it with status 0.
systemd-analyze verify --man=no /lib/systemd/system/tumbleon-sala.service
# The unit lets the relay open a descriptor for each connection it allows
# and a few of its own (a service's default of 1,024 would refuse players
# long before the relay's limit).
maximas=$(sed -n 's/^constexpr int RELEVO_CONEXIONES_MAXIMAS = \([0-9]*\);.*/\1/p' "$raiz/tools/sala/relevo.h")
descriptores=$(sed -n 's/^LimitNOFILE=\([0-9]*\)$/\1/p' /lib/systemd/system/tumbleon-sala.service)
if [ -z "$maximas" ] || [ -z "$descriptores" ] || [ "$descriptores" -lt $((maximas + 64)) ]; then
  echo "FAIL: the unit's LimitNOFILE ('$descriptores') is under the relay's $maximas connections and 64 of its own"
  exit 1
fi
salida_sala=$(mktemp)
tumbleon-sala --puerto 0 --escuchar 127.0.0.1 >"$salida_sala" 2>&1 &
sala_pid=$!
for ((i = 0; i < 100; i++)); do
  grep -q "^escuchando en 127.0.0.1:[1-9]" "$salida_sala" && break
  sleep 0.1
done
kill -TERM "$sala_pid"
estado_sala=0
wait "$sala_pid" || estado_sala=$?
if ! grep -q "^escuchando en 127.0.0.1:[1-9]" "$salida_sala" || [ "$estado_sala" -ne 0 ]; then
  echo "FAIL: the installed relay (status $estado_sala):"
  cat "$salida_sala"
  exit 1
fi
rm -f "$salida_sala"

echo "== purge"
purgar
fallo=0
for nombre in tumbleon tumbleon-sala; do
  estado=$(dpkg-query -W -f='${db:Status-Abbrev}' "$nombre" 2>/dev/null || true)
  if [ -n "$estado" ] && [ "${estado:1:1}" != n ]; then
    echo "FAIL: dpkg still holds $nombre: $estado"
    fallo=1
  fi
done
# Every file of the package is gone, and so is every folder that was its own.
while read -r ruta; do
  if [ -e "$ruta" ] && { [ ! -d "$ruta" ] || [[ $ruta == *tumbleon* ]]; }; then
    echo "FAIL: left behind: $ruta"
    fallo=1
  fi
done <"$lista"
[ "$fallo" -eq 0 ] || exit 1
echo "PASS: packages built, checked, installed, played and purged"
