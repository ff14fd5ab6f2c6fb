#!/usr/bin/env bash
# The installed game, without root: `cmake --install` into a scratch prefix,
# then the installed command started the ways a player starts it, headless.
#   instalacion.sh CARPETA_COMPILACION CARPETA_FUENTES
set -uo pipefail

compilacion=$1
fuentes=$2

trabajo=$(mktemp -d /tmp/tumbleon-instalacion-XXXXXX)
declare -A partidas=() ordenes=()
terminar() {
  local pid
  for pid in "${partidas[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [ "${fallo:-0}" -eq 0 ]; then rm -rf "$trabajo"; else echo "kept for a look: $trabajo"; fi
}
trap terminar EXIT
fallo=0
falla() { echo "FAIL: $*"; fallo=1; }

prefijo="$trabajo/prefijo"
cmake --install "$compilacion" --prefix "$prefijo" --component tumbleon >"$trabajo/instalar.txt" ||
  { cat "$trabajo/instalar.txt"; echo "FAIL: cmake --install"; exit 1; }
lanzador="$prefijo/games/tumbleon"
datos="$prefijo/share/games/tumbleon"

# The data folder holds the game's pictures and sounds, and not the icon.
diff -r --exclude=icono "$fuentes/ima" "$datos/ima" || falla "the installed ima/ differs from the project's"
[ ! -e "$datos/ima/icono" ] || falla "the icon folder went into the game's data"
for lado in 32 64 128 256; do
  cmp -s "$fuentes/ima/icono/tumbleon_$lado.png" "$prefijo/share/icons/hicolor/${lado}x$lado/apps/tumbleon.png" ||
    falla "no $lado px icon in the hicolor theme"
done

# Starts the installed game from a folder with a command, headless.
empezar() {
  local nombre=$1 carpeta=$2 orden=$3
  (cd "$carpeta" && XDG_DATA_HOME="$trabajo/datos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PATH="$prefijo/games:$PATH" exec "$orden" \
    >"$trabajo/$nombre.txt" 2>&1) &
  partidas[$nombre]=$!
  ordenes[$nombre]="'$orden' from $carpeta"
}
# Waits until that game plays, ends it with an interrupt (the game's normal
# way out) and checks that it found all its data and ended well.
acabar() {
  local nombre=$1 salida="$trabajo/$1.txt" pid=${partidas[$1]} i estado
  for ((i = 0; i < 300; i++)); do
    grep -q "^Frames per segon" "$salida" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -INT "$pid" 2>/dev/null
  wait "$pid"
  estado=$?
  unset "partidas[$nombre]"
  if [ "$estado" -ne 0 ] || [ "$(tail -1 "$salida")" != "Terminado el programa" ] ||
    ! grep -q "^Frames per segon" "$salida" || grep -q "No se puede" "$salida"; then
    falla "started as ${ordenes[$nombre]}: status $estado"
    cat "$salida"
  fi
}

# From an empty folder by name (the PATH), by absolute path, by relative
# path, and through a symbolic link elsewhere; all at once.
mkdir -p "$trabajo/vacia/honda"
ln -s "$lanzador" "$trabajo/vacia/enlace"
empezar ruta "$trabajo/vacia" tumbleon
empezar absoluta "$trabajo/vacia/honda" "$lanzador"
empezar relativa "$trabajo/vacia/honda" "../../prefijo/games/tumbleon"
empezar enlace "$trabajo/vacia/honda" "../enlace"
for nombre in ruta absoluta relativa enlace; do acabar "$nombre"; done

# The usage line names the command as the player typed it: by name, by a
# relative path, through a link (--help on standard output with status 0,
# an unknown option on standard error with status 2, after a line that
# names it).
while read -r orden; do
  linea=$(cd "$trabajo/vacia/honda" && PATH="$prefijo/games:$PATH" "$orden" --help 2>/dev/null)
  estado=$?
  case $estado:$linea in "0:uso: $orden ["*) ;; *) falla "'$orden --help': status $estado, '$linea'" ;; esac
  linea=$(cd "$trabajo/vacia/honda" && PATH="$prefijo/games:$PATH" "$orden" --nada 2>&1 >/dev/null)
  estado=$?
  case $estado:$linea in "2:$orden: opcion desconocida: '--nada'"$'\n'"uso: $orden ["*) ;;
    *) falla "'$orden --nada': status $estado, '$linea'" ;; esac
done <<ORDENES
tumbleon
../../prefijo/games/tumbleon
../enlace
ORDENES

# A replay named relative to the folder the player is in is read from
# there, though the launcher starts the game in its data folder: an empty
# file is refused as empty (not as missing), before any window opens.
mkdir -p "$trabajo/vacia/honda/mias"
: >"$trabajo/vacia/honda/mias/vacia.rep"
for archivo in mias/vacia.rep ./mias/vacia.rep "$trabajo/vacia/honda/mias/vacia.rep"; do
  mensaje=$(cd "$trabajo/vacia/honda" && SDL_VIDEODRIVER=ningun-driver "$lanzador" --repetir "$archivo" 2>&1)
  estado=$?
  [ "$estado" -eq 1 ] && [ "$mensaje" = "repeticion vacia: el archivo no tiene nada" ] ||
    falla "--repetir $archivo from the player's folder: status $estado, '$mensaje'"
done
# A named pipe is refused at once (it was waited on for ever), in one line.
mkfifo "$trabajo/vacia/honda/mias/tuberia.rep"
mensaje=$(cd "$trabajo/vacia/honda" && SDL_VIDEODRIVER=ningun-driver timeout 30 "$lanzador" --repetir mias/tuberia.rep 2>&1)
estado=$?
[ "$estado" -eq 1 ] &&
  [ "$mensaje" = "no se puede leer la repeticion '$trabajo/vacia/honda/mias/tuberia.rep': no es un archivo normal" ] ||
  falla "--repetir of a named pipe: status $estado, '$mensaje'"

# The arguments reach the game unchanged, and it starts in its data folder:
# a stand-in in the game's place says what it got.
juego="$prefijo/lib/games/tumbleon/tumbleon"
printf '#!/bin/sh\npwd -P\nfor a in "$@"; do echo "[$a]"; done\n' >"$juego"
obtenido=$(cd "$trabajo/vacia" && "$lanzador" "dos palabras" --dos-jugadores "" "*")
esperado=$(printf '%s\n' "$(cd "$datos" && pwd -P)" "[dos palabras]" "[--dos-jugadores]" "[]" "[*]")
[ "$obtenido" = "$esperado" ] || { falla "the game got other arguments or folder"; diff <(echo "$esperado") <(echo "$obtenido"); }

# Without its data folder the launcher says so and ends with status 1.
mv "$datos" "$trabajo/apartados"
mensaje=$(cd "$trabajo/vacia" && "$lanzador" 2>&1)
estado=$?
[ "$estado" -eq 1 ] || falla "no data folder: status $estado, expected 1"
[ "$mensaje" = "tumbleon: no data folder at $prefijo/games/../share/games/tumbleon" ] ||
  falla "no data folder: message '$mensaje'"

[ "$fallo" -eq 0 ] || exit 1
echo "PASS"
