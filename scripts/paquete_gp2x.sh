#!/usr/bin/env bash
# Writes the handheld's package: a folder to copy to the SD card and a .zip
# of it. Called by the build target paquete_gp2x of a cross-build
# (scripts/arm.sh).
#   paquete_gp2x.sh EJECUTABLE SYSROOT FUENTES SALIDA
# SALIDA/tumbleon/ holds:
#   tumbleon.gpe   the launcher, a shell script: the handheld's menu starts
#                  the .gpe file itself, which starts the game with the
#                  loader and libraries of lib/
#   tumbleon.png   its 32x32 icon (ima/icono/tumbleon_32.png)
#   tumbleon.bin   the game, ARM
#   ima/           the game's pictures and sounds
#   lib/           every shared library the game needs, with their loader
# and SALIDA/tumbleon-gp2x.zip holds that folder. No symbolic links: SD
# cards are FAT.
set -euo pipefail
ejecutable=$1
sysroot=$2
fuentes=$3
salida=$4

carpeta=$salida/tumbleon
rm -rf "$carpeta" "$salida/tumbleon-gp2x.zip"
mkdir -p "$carpeta/ima" "$carpeta/lib"

arm-linux-gnueabi-strip -o "$carpeta/tumbleon.bin" "$ejecutable"
find "$fuentes/ima" -maxdepth 1 -type f -exec cp {} "$carpeta/ima/" \;
icono=$fuentes/ima/icono/tumbleon_32.png
if [ ! -f "$icono" ]; then
  echo "paquete_gp2x: no icon at $icono (the asset generator makes it)" >&2
  exit 1
fi
cp "$icono" "$carpeta/tumbleon.png"

# The libraries: what the game needs, what those need, and so on, taken from
# the sysroot where the dynamic loader would find them.
directorios=(lib/arm-linux-gnueabi usr/lib/arm-linux-gnueabi usr/lib/arm-linux-gnueabi/pulseaudio)
buscar() {
  local d
  for d in "${directorios[@]}"; do
    if [ -e "$sysroot/$d/$1" ]; then
      echo "$sysroot/$d/$1"
      return 0
    fi
  done
  echo "paquete_gp2x: $1 is not in the sysroot $sysroot" >&2
  return 1
}
necesita() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
pendientes=("$carpeta/tumbleon.bin")
while [ ${#pendientes[@]} -gt 0 ]; do
  archivo=${pendientes[0]}
  pendientes=("${pendientes[@]:1}")
  for nombre in $(necesita "$archivo"); do
    [ -e "$carpeta/lib/$nombre" ] && continue
    cp -L "$(buscar "$nombre")" "$carpeta/lib/$nombre"
    pendientes+=("$carpeta/lib/$nombre")
  done
done
cp -L "$sysroot/lib/ld-linux.so.3" "$carpeta/lib/ld-linux.so.3"

cat >"$carpeta/tumbleon.gpe" <<'LANZADOR'
#!/bin/sh
# Tumbleon for the handheld: its menu starts this file. Starts the game from
# its own folder (it reads ima/ from there) with the libraries and the
# dynamic loader of lib/, whatever the system has, and the arguments it got.
# TUMBLEON_EMULADOR, when set, is the command that runs ARM code on another
# machine (the package's test uses qemu-arm).
cd "$(dirname "$0")" || exit 1
exec $TUMBLEON_EMULADOR ./lib/ld-linux.so.3 --library-path ./lib ./tumbleon.bin "$@"
LANZADOR
chmod +x "$carpeta/tumbleon.gpe" "$carpeta/tumbleon.bin"

(cd "$salida" && zip -qr tumbleon-gp2x.zip tumbleon)
echo "paquete_gp2x: $carpeta ($(du -sh "$carpeta" | cut -f1), $(ls "$carpeta/lib" | wc -l) libraries)," \
  "$salida/tumbleon-gp2x.zip ($(du -h "$salida/tumbleon-gp2x.zip" | cut -f1))"
