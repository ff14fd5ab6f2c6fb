#!/usr/bin/env bash
# End-to-end runs of the real game in a real X window (Xvfb), driven with
# xdotool and looked at with ImageMagick.
#   ventana.sh MODO EJECUTABLE CARPETA_FUENTES
# MODO: partida   title, play with keys, quit; output, status and screenshots
#       instalado the same with an installed game: EJECUTABLE is the command
#                 (`tumbleon` from the PATH), started from an empty folder
#       sin-fondo the background missing: the title still runs, status 1
#       sin-imagen the right character's strip missing: its messages, status 1
#       sin-final the end picture missing: the end screen is skipped
#       musica-fifo ima/musica.wav a named pipe with no writer: no music, the
#                 game runs and ends as usual
#       salida-cerrada standard output read by `head -n 1`: the game plays on
#                 after its reader has gone and ends as usual
#       dos-jugadores --dos-jugadores: each player's keys move only their own
#                 character; P freezes the screen under the pause mark and
#                 the menu (Escape) still opens from the pause and quits
#       repeticion a match played with pauses, full screen toggled and the
#                 window iconified is recorded; the match runner (beside the
#                 game, tools/partida/partida) finds every fingerprint equal;
#                 --repetir plays it back in the window, paused and run fast
#                 meanwhile, to its end with status 0, recording nothing; the
#                 title and end screens of both runs compared
#       teclas    --teclas --dos-jugadores: the set-up screen, a taken key
#                 refused with its mark, Escape keeping a key, the settings
#                 file written, play with the new key
#       menu      Escape opens the menu over the paused court; by keys: Replays
#                 lists the kept replays newest first (a damaged one as
#                 damaged) and Enter plays one back, Escape back to the list
#                 and the menu; Full screen and Music volume change and are
#                 kept in the settings; Controls shows the set-up and returns;
#                 One player at hard starts a match recorded at that level;
#                 Two players gives character 2 its keys; the mouse chooses
#                 Quit: the end picture, status 0
#       menu-titulo a key during the title opens the menu before any play;
#                 Escape there starts today's match. Run in English, then in
#                 Spanish: the title, pause and end pictures are the
#                 language's, the menu's and the set-up's words differ
#                 (screenshots: CAPTURA_IDIOMA_EN, CAPTURA_IDIOMA_ES)
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick is not installed.
# The game speaks English (LC_ALL=en_US.UTF-8, LANGUAGE empty) unless a run
# says otherwise; its pictures with words are those of ima/en/ (ima/ on the
# handheld, which speaks as it always did).
# Environment: TUMBLEON_EMULADOR, the emulator (quoted words) that runs a
# cross-built game; TUMBLEON_GP2X=ON for the handheld configuration, which
# reads no keyboard: there the runs end the game with SIGTERM (SDL hands it
# over as a quit; a background job ignores SIGINT) instead of Escape.
set -uo pipefail

modo=$1
ejecutable=$2
fuentes=$3

if [ "$modo" = repeticion ] && [ "${TUMBLEON_GP2X:-OFF}" = ON ]; then
  echo "SKIPPED: the handheld configuration records no replays"
  exit 77
fi
if { [ "$modo" = dos-jugadores ] || [ "$modo" = teclas ] || [ "${modo#menu}" != "$modo" ]; } &&
  [ "${TUMBLEON_GP2X:-OFF}" = ON ]; then
  echo "SKIPPED: two players and the key set-up are desktop options; the handheld configuration has neither"
  exit 77
fi

for programa in Xvfb xdpyinfo xdotool import compare convert; do
  if ! command -v "$programa" >/dev/null; then
    echo "SKIPPED: $programa is not installed (Debian packages xvfb, x11-utils, xdotool, imagemagick)"
    exit 77
  fi
done

trabajo=$(mktemp -d /tmp/tumbleon-e2e-XXXXXX)
# A display of our own: arrancar_x, parar_x.
source "$(dirname "$0")/../../scripts/xvfb.sh"
juego_pid=""
terminar() {
  [ -n "$juego_pid" ] && kill "$juego_pid" 2>/dev/null
  parar_x
  wait 2>/dev/null
  if [ "${fallo:-0}" -eq 0 ]; then rm -rf "$trabajo"; else echo "kept for a look: $trabajo"; fi
}
trap terminar EXIT
fallo=0
falla() { echo "FAIL: $*"; fallo=1; }

# The game folder, copied so that runs can break it without harm; an
# installed game starts from an empty folder and finds its data itself.
mkdir -p "$trabajo/juego"
if [ "$modo" = instalado ]; then
  ima="$fuentes/ima"
  orden=$ejecutable
else
  ima="$trabajo/juego/ima"
  orden=./tumbleon
  cp -r "$fuentes/ima" "$ima"
  cp "$ejecutable" "$trabajo/juego/tumbleon"
fi
# The pictures with words the game shows (their folder, and the path of the
# loaded ones in the game's loading lines): in English those of ima/en/, the
# title and end made as the game makes them, their band of words
# (BANDAS_DE_PALABRAS, src/juego/idioma.h, read beside this script: an
# installed game's folder has no sources) over ima/'s.
if [ "${TUMBLEON_GP2X:-OFF}" = ON ]; then
  suyas=$ima; ruta_suya=ima/
else
  suyas=$trabajo/ingles; ruta_suya=ima/en/
  mkdir -p "$suyas" && cp "$ima"/en/* "$suyas/"
  sed -n 's/^ *{"\([a-z]*\.bmp\)", \([0-9]*\), \([0-9]*\), [0-9]*, [0-9]*},$/\1 \2 \3/p' \
    "$(dirname "$0")/../../src/juego/idioma.h" >"$trabajo/bandas.txt"
  [ -s "$trabajo/bandas.txt" ] || { echo "FAIL: no bands of words in src/juego/idioma.h"; exit 1; }
  while read -r nombre x y; do
    convert "$ima/$nombre" "$ima/en/$nombre" -geometry "+$x+$y" -composite "BMP3:$suyas/$nombre"
  done <"$trabajo/bandas.txt"
fi
case $modo in
  sin-fondo) rm "$ima/fondo.bmp" ;;
  sin-imagen) rm "$ima/personaje_2.bmp" ;;
  sin-final) rm -f "$ima/fin.bmp" "$ima/en/fin.bmp" ;;
  musica-fifo) rm "$ima/musica.wav"; mkfifo "$ima/musica.wav" ;;
  menu)
    # Two kept replays: the recorded match, and a damaged one recorded later.
    mkdir -p "$trabajo/datos/tumbleon/repeticiones"
    cp "$fuentes/tests/datos/partida.rep" "$trabajo/datos/tumbleon/repeticiones/partida-2026-01-02_03-04-05.rep"
    echo "not a replay" >"$trabajo/datos/tumbleon/repeticiones/partida-2026-02-01_00-00-00.rep"
    ;;
esac

arrancar_x 640x480x24 "$trabajo/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }

# Replays go to the scratch folder, never to the home of whoever runs the tests.
export XDG_DATA_HOME="$trabajo/datos"
salida="$trabajo/salida.txt"
inicio=$(date +%s.%N)
eval "emulador=(${TUMBLEON_EMULADOR:-})"
argumentos=()
[ "$modo" = dos-jugadores ] && argumentos=(--dos-jugadores)
[ "$modo" = teclas ] && argumentos=(--teclas --dos-jugadores)
# The settings go to a folder of this run.
export XDG_CONFIG_HOME="$trabajo/config"
# The game's language (for the game only: the shell's tools keep theirs).
idioma_juego=(LANGUAGE= LC_MESSAGES= LC_ALL=en_US.UTF-8)
if [ "$modo" = salida-cerrada ]; then
  (cd "$trabajo/juego" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec env "${idioma_juego[@]}" "${emulador[@]}" "$orden" 2>"$trabajo/errores.txt" > >(head -n 1 >"$salida")) &
else
  (cd "$trabajo/juego" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec env "${idioma_juego[@]}" "${emulador[@]}" "$orden" "${argumentos[@]}" >"$salida" 2>"$trabajo/errores.txt") &
fi
juego_pid=$!
# The player's quit: on a desktop the menu (Escape) and its last entry, Quit
# (Up from the first wraps to it); a quit signal where no keyboard is read.
salir() {
  if [ "${TUMBLEON_GP2X:-OFF}" = ON ]; then kill -TERM "$juego_pid"; else xdotool key Escape Up Return; fi
}

# Waits until the output holds a line, or the time runs out.
esperar_linea() {
  local texto=$1 segundos=$2 i
  for ((i = 0; i < segundos * 10; i++)); do
    grep -qF -- "$texto" "$salida" && return 0
    sleep 0.1
  done
  return 1
}
ventana() { xdotool search --name "^Tumbleon" 2>/dev/null | head -1; }
captura() { import -window root "$1" 2>/dev/null; }
# Pixels of a region of a screenshot that differ from the same region of a
# picture by more than the 16-bit screen's rounding.
diferencia() {
  local captura=$1 imagen=$2 region=$3
  convert "$captura" -crop "$region" +repage "$trabajo/a.png"
  convert "$imagen" -crop "$region" +repage "$trabajo/b.png"
  compare -metric AE -fuzz 4% "$trabajo/a.png" "$trabajo/b.png" null: 2>&1 | cut -d' ' -f1
}
# parecida CAPTURA IMAGEN REGION UMBRAL INTENTOS: takes screenshots into
# CAPTURA, one every 0.1 s up to INTENTOS, until REGION differs from IMAGEN's
# in at most UMBRAL pixels; the last difference stays in $d for the message.
parecida() {
  local i
  for ((i = 0; i < $5; i++)); do
    captura "$1"
    d=$(diferencia "$1" "$2" "$3")
    [ "${d%.*}" -le "$4" ] 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
esperar_fin() {
  local i
  for ((i = 0; i < ${1} * 10; i++)); do
    kill -0 "$juego_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$juego_pid"
  estado=$?
  juego_pid=""
}

case $modo in
partida | instalado)
  # Title: the middle of the screen is the title picture, once the game has
  # loaded (looked for until then: an emulated game takes seconds to start).
  for ((i = 0; i < 40; i++)); do
    sleep 0.5
    captura "$trabajo/titulo.png"
    d=$(diferencia "$trabajo/titulo.png" "$suyas/inicio.bmp" 400x200+120+140)
    [ "${d%.*}" -le 400 ] && break
    grep -qF "Frames per segon" "$salida" && break
    kill -0 "$juego_pid" 2>/dev/null || break
  done
  [ "${d%.*}" -le 400 ] || falla "the title is not on screen ($d pixels differ)"

  esperar_linea "Frames per segon" 20 || falla "no frame-rate line within 20 s"
  id=$(ventana)
  [ -n "$id" ] || falla "no window called Tumbleon"
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool keydown Right; sleep 0.6; xdotool keyup Right
  xdotool key Up; sleep 0.2; xdotool key x
  sleep 0.5
  captura "$trabajo/juego.png"
  # Play: the floor below the characters' feet is the background, untouched.
  d=$(diferencia "$trabajo/juego.png" "$ima/fondo.bmp" 640x40+0+440)
  [ "${d%.*}" -le 200 ] || falla "the court is not on screen ($d pixels differ)"
  d=$(diferencia "$trabajo/juego.png" "$suyas/inicio.bmp" 640x40+0+440)
  [ "${d%.*}" -ge 2000 ] || falla "the title is still on screen"
  salir
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0 (no menu program here)"

  # The loading lines in the load order, the frame-rate line, the goodbye.
  esperado="$trabajo/esperado.txt"
  cat >"$esperado" <<'LINEAS'
+ cargando: ima/fondo.bmp
+ cargando: ima/pelota.bmp
+ cargando: ima/pelota2.bmp
+ Creando la estructura 'Dirty Rectangles'
+ cargando: ima/personaje_1.bmp
+ cargando: ima/bang.bmp
+ Creado bang 1
+ cargando: ima/personaje_2.bmp
+ cargando: ima/bang.bmp
+ Creado bang 2
+ cargando: ima/fuente.bmp
+ cargando: ima/nube.bmp
+ cargando: ima/nube.bmp
+ cargando: ima/nube.bmp
+ cargando: ima/nube.bmp
+ cargando: ima/nube.bmp
+ cargando: ima/nube.bmp
LINEAS
  head -17 "$salida" | diff -u "$esperado" - || falla "the loading lines differ"
  grep -q '^Frames per segon: [0-9]\+$' "$salida" || falla "no frame-rate line"
  [ "$(tail -1 "$salida")" = "Terminado el programa" ] || falla "the last line is not 'Terminado el programa'"
  if grep -v -e '^+ ' -e '^Frames per segon: ' -e '^Terminado el programa$' "$salida"; then
    falla "unexpected lines above"
  fi
  cp "$trabajo/juego.png" "${CAPTURA_JUEGO:-/dev/null}" 2>/dev/null
  ;;
sin-fondo)
  esperar_fin 20
  fin=$(date +%s.%N)
  [ "$estado" -eq 1 ] || falla "exit status $estado, expected 1"
  diff -u <(printf "No se puede cargar: 'ima/fondo.bmp'\nNo se puede crear el fondo.\n") "$salida" ||
    falla "messages differ"
  # The title screen ran first: its 2-second pause at least.
  awk -v a="$inicio" -v b="$fin" 'BEGIN { exit !(b - a >= 2) }' || falla "the title screen did not run first"
  ;;
sin-imagen)
  esperar_fin 20
  [ "$estado" -eq 1 ] || falla "exit status $estado, expected 1"
  diff -u <(printf "%s\n" "+ Creado bang 1" "No se puede cargar: 'ima/personaje_2.bmp'" "+ cargando: ima/bang.bmp" \
    "+ Creado bang 2" "No se puede crear la imagen 2") <(tail -5 "$salida") || falla "messages differ"
  ;;
sin-final)
  esperar_linea "Frames per segon" 20 || falla "no frame-rate line within 20 s"
  xdotool windowfocus --sync "$(ventana)" 2>/dev/null
  salir
  fin_juego=$(date +%s.%N)
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
  diff -u <(printf "%s\n" "No se puede crear el final." "Terminado el programa") <(tail -2 "$salida") ||
    falla "the end screen was not skipped with its message"
  ;;
musica-fifo)
  esperar_linea "Frames per segon" 20 || falla "no frame-rate line within 20 s: blocked on the FIFO?"
  xdotool windowfocus --sync "$(ventana)" 2>/dev/null
  salir
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
  [ "$(tail -1 "$salida")" = "Terminado el programa" ] || falla "the last line is not 'Terminado el programa'"
  ;;
salida-cerrada)
  # In play once the court's floor is on screen; the reader left long before.
  en_juego=0
  for ((i = 0; i < 40; i++)); do
    kill -0 "$juego_pid" 2>/dev/null || break
    captura "$trabajo/juego.png"
    d=$(diferencia "$trabajo/juego.png" "$trabajo/juego/ima/fondo.bmp" 640x40+0+440)
    if [ "${d%.*}" -le 200 ] 2>/dev/null; then en_juego=1; break; fi
    sleep 0.5
  done
  [ "$en_juego" -eq 1 ] || falla "the game did not reach play"
  xdotool windowfocus --sync "$(ventana)" 2>/dev/null
  salir
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0 (141: killed by SIGPIPE)"
  diff -u <(echo "+ cargando: ima/fondo.bmp") "$salida" || falla "the reader did not get the first line"
  ;;
dos-jugadores)
  esperar_linea "Frames per segon" 20 || falla "no frame-rate line within 20 s"
  xdotool windowfocus --sync "$(ventana)" 2>/dev/null
  # Where each character starts (x 100 and 540, feet on y 430): a character
  # is there while that part of the court differs from the background.
  sitio1=60x80+70+345
  sitio2=60x80+510+345
  ocupado() { [ "$(diferencia "$1" "$trabajo/juego/ima/fondo.bmp" "$2" | cut -d. -f1)" -ge 500 ]; }
  sleep 0.5
  captura "$trabajo/inicio.png"
  ocupado "$trabajo/inicio.png" $sitio1 || falla "character 1 is not at its start"
  ocupado "$trabajo/inicio.png" $sitio2 || falla "character 2 is not at its start (the computer moved it?)"
  # D walks character 2 to the right wall; character 1 stays.
  xdotool keydown d; sleep 1.2; xdotool keyup d
  captura "$trabajo/d.png"
  ocupado "$trabajo/d.png" $sitio2 && falla "D did not move character 2"
  ocupado "$trabajo/d.png" $sitio1 || falla "D moved character 1"
  # Left walks character 1 to the left wall.
  xdotool keydown Left; sleep 1.2; xdotool keyup Left
  captura "$trabajo/izquierda.png"
  ocupado "$trabajo/izquierda.png" $sitio1 && falla "Left did not move character 1"
  # A rally: character 1 serves the ball waiting over its side, character 2
  # comes to meet it and jumps.
  xdotool keydown Right; sleep 0.4; xdotool keyup Right
  xdotool keydown Up; sleep 0.15; xdotool keydown x; sleep 0.3; xdotool keyup Up x
  xdotool keydown a; sleep 0.5; xdotool keydown w; sleep 0.2
  captura "$trabajo/peloteo.png"
  xdotool keyup a w
  # P: the screen stands still (the clouds too) under the pause mark.
  xdotool key p
  sleep 0.5
  captura "$trabajo/pausa1.png"
  sleep 1
  captura "$trabajo/pausa2.png"
  d=$(compare -metric AE "$trabajo/pausa1.png" "$trabajo/pausa2.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -eq 0 ] || falla "the screen changed while paused ($d pixels)"
  d=$(diferencia "$trabajo/pausa1.png" "$trabajo/juego/ima/fondo.bmp" 200x60+220+215)
  [ "${d%.*}" -ge 6000 ] || falla "no pause mark in the middle ($d pixels differ from the court)"
  grep -qF "+ cargando: ${ruta_suya}pausa.bmp" "$salida" || falla "the pause mark was not loaded"
  xdotool key Escape Up Return
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
  [ "$(tail -1 "$salida")" = "Terminado el programa" ] || falla "the last line is not 'Terminado el programa'"
  cp "$trabajo/peloteo.png" "${CAPTURA_PELOTEO:-/dev/null}" 2>/dev/null
  cp "$trabajo/pausa1.png" "${CAPTURA_PAUSA:-/dev/null}" 2>/dev/null
  ;;
repeticion)
  # The screen, captured until a region of it shows a picture (or time runs out).
  esperar_pantalla() {
    local archivo=$1 imagen=$2 region=$3 i d
    for ((i = 0; i < 60; i++)); do
      captura "$archivo"
      d=$(diferencia "$archivo" "$imagen" "$region")
      [ "${d%.*}" -le 400 ] 2>/dev/null && return 0
      sleep 0.2
    done
    return 1
  }
  carpeta_rep="$XDG_DATA_HOME/tumbleon/repeticiones"
  esperar_pantalla "$trabajo/titulo1.png" "$suyas/inicio.bmp" 400x200+120+140 || falla "no title in the recorded run"
  esperar_linea "Frames per segon" 20 || falla "no frame-rate line within 20 s"
  id=$(ventana)
  xdotool windowfocus --sync "$id" 2>/dev/null
  # Serve, play, and everything that stops the clock or the window meanwhile.
  xdotool key Up; sleep 0.6
  xdotool keydown Right; sleep 0.3; xdotool keyup Right; xdotool key Up; sleep 0.1; xdotool key x
  xdotool key p; sleep 0.6; xdotool key p
  xdotool keydown Left; sleep 0.4; xdotool keyup Left; xdotool key space
  xdotool key F11; sleep 0.4; xdotool key F11
  xdotool key Up; sleep 0.3
  xdotool windowminimize "$id"; sleep 0.6; xdotool windowmap "$id"; xdotool windowactivate "$id" 2>/dev/null
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool keydown Right; sleep 0.5; xdotool keyup Right; xdotool key Up
  sleep 1.5
  xdotool key Escape Up Return
  esperar_pantalla "$trabajo/fin1.png" "$suyas/fin.bmp" 640x480+0+0 || falla "no end screen in the recorded run"
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "the recorded run: exit status $estado, expected 0"
  replays=("$carpeta_rep"/partida-*.rep)
  [ "${#replays[@]}" -eq 1 ] && [ -s "${replays[0]}" ] || falla "not one replay in $carpeta_rep: ${replays[*]}"
  replay=${replays[0]}

  partida="$(dirname "$ejecutable")/tools/partida/partida"
  if [ -x "$partida" ]; then
    "${emulador[@]}" "$partida" --carpeta "$fuentes" --repetir "$replay" >"$trabajo/partida.txt" 2>/dev/null ||
      falla "partida --repetir: status $? ($(tail -3 "$trabajo/partida.txt"))"
    grep -q "distintas: 0" "$trabajo/partida.txt" || falla "partida found fingerprints that differ"
  fi

  # Played back in the window, paused with Space and run fast with Right on the way.
  salida="$trabajo/salida2.txt"
  (cd "$trabajo/juego" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec env "${idioma_juego[@]}" "${emulador[@]}" "$orden" --repetir "$replay" >"$salida" 2>"$trabajo/errores.txt") &
  juego_pid=$!
  esperar_pantalla "$trabajo/titulo2.png" "$suyas/inicio.bmp" 400x200+120+140 || falla "no title in the playback"
  for ((i = 0; i < 100; i++)); do
    d=$(captura "$trabajo/juego2.png"; diferencia "$trabajo/juego2.png" "$ima/fondo.bmp" 640x40+0+440)
    [ "${d%.*}" -le 200 ] 2>/dev/null && break
    sleep 0.2
  done
  id=$(ventana)
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key space; sleep 0.8; xdotool key space
  xdotool keydown Right; sleep 0.5; xdotool keyup Right
  esperar_pantalla "$trabajo/fin2.png" "$suyas/fin.bmp" 640x480+0+0 || falla "no end screen in the playback"
  esperar_fin 30
  [ "$estado" -eq 0 ] || falla "the playback: exit status $estado, expected 0"
  grep -qF "this replay was made by other rules" "$salida" && falla "the playback differed from the recording"
  [ "$(tail -1 "$salida")" = "Terminado el programa" ] || falla "the playback's last line is not 'Terminado el programa'"
  replays=("$carpeta_rep"/partida-*.rep)
  [ "${#replays[@]}" -eq 1 ] || falla "the playback recorded a replay"
  for pantalla in titulo fin; do
    d=$(compare -metric AE -fuzz 4% "$trabajo/${pantalla}1.png" "$trabajo/${pantalla}2.png" null: 2>&1 | cut -d' ' -f1)
    [ "${d%.*}" -eq 0 ] 2>/dev/null || falla "the $pantalla screens of the two runs differ ($d pixels)"
  done
  ;;
teclas)
  esperar_linea "+ cargando: ima/letras.bmp" 30 || falla "the set-up's pictures were not loaded"
  sleep 0.5
  xdotool windowfocus --sync "$(ventana)" 2>/dev/null
  captura "$trabajo/teclas1.png"
  # The panel in the middle of the court.
  d=$(diferencia "$trabajo/teclas1.png" "$trabajo/juego/ima/fondo.bmp" 400x250+120+110)
  [ "${d%.*}" -ge 60000 ] || falla "no set-up panel on screen ($d pixels differ from the court)"
  # Player 1: J for left; D (player 2's right) refused with the mark, then L
  # for right; Escape keeps jump; K for strike. Player 2 keeps all four.
  xdotool key j; sleep 0.3
  xdotool key d; sleep 0.5
  captura "$trabajo/teclas2.png"
  d=$(diferencia "$trabajo/teclas2.png" "$trabajo/teclas1.png" 220x30+210+325)
  [ "${d%.*}" -ge 2000 ] || falla "no refused mark after a taken key ($d pixels changed)"
  for tecla in l Escape k Escape Escape Escape Escape; do xdotool key "$tecla"; sleep 0.3; done
  esperar_linea "Frames per segon" 20 || falla "no play after the set-up"
  conf="$XDG_CONFIG_HOME/tumbleon/tumbleon.conf"
  for linea in "jugador1.izquierda = j" "jugador1.derecha = l" "jugador1.salto = up space" "jugador1.golpe = k" \
    "jugador2.izquierda = a" "jugador2.derecha = d"; do
    grep -qxF "$linea" "$conf" 2>/dev/null || falla "the settings file lacks '$linea'"
  done
  # The new key plays: J walks character 1 from its start to the left wall.
  sitio1=60x80+70+345
  xdotool keydown j; sleep 1.2; xdotool keyup j
  captura "$trabajo/j.png"
  d=$(diferencia "$trabajo/j.png" "$trabajo/juego/ima/fondo.bmp" $sitio1)
  [ "${d%.*}" -lt 500 ] || falla "J did not move character 1 ($d pixels differ at its start)"
  xdotool key Escape Up Return
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
  cp "$trabajo/teclas2.png" "${CAPTURA_TECLAS:-/dev/null}" 2>/dev/null
  cp "$conf" "${CAPTURA_AJUSTES:-/dev/null}" 2>/dev/null
  ;;
menu)
  esperar_linea "Frames per segon" 20 || falla "no frame-rate line within 20 s"
  id=$(ventana)
  xdotool windowfocus --sync "$id" 2>/dev/null
  conf="$XDG_CONFIG_HOME/tumbleon/tumbleon.conf"
  # Pixels of the menu's panel that differ from the court.
  panel() { diferencia "$1" "$ima/fondo.bmp" 300x300+170+100 | cut -d. -f1; }
  # The menu over the paused court: its panel, and the screen stands still.
  xdotool key Escape; sleep 0.6
  captura "$trabajo/menu.png"
  [ "$(panel "$trabajo/menu.png")" -ge 60000 ] || falla "no menu panel on screen"
  sleep 0.6
  captura "$trabajo/menu2.png"
  d=$(compare -metric AE "$trabajo/menu.png" "$trabajo/menu2.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -eq 0 ] || falla "the court moved under the menu ($d pixels)"
  # Replays (Down five times, past Play online): the list.
  xdotool key Down Down Down Down Down Return; sleep 1.5
  captura "$trabajo/lista.png"
  d=$(compare -metric AE -fuzz 4% "$trabajo/menu.png" "$trabajo/lista.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -ge 5000 ] || falla "the replay list did not replace the menu ($d pixels changed)"
  # Enter on the newest (the damaged one) plays nothing; Down, Enter plays the recorded match.
  xdotool key Return; sleep 0.5
  captura "$trabajo/lista2.png"
  d=$(compare -metric AE -fuzz 4% "$trabajo/lista.png" "$trabajo/lista2.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -eq 0 ] || falla "Enter on a damaged replay changed the screen ($d pixels)"
  xdotool key Down Return; sleep 1.5
  captura "$trabajo/reproduccion.png"
  [ "$(panel "$trabajo/reproduccion.png")" -le 40000 ] || falla "the playback is not on screen"
  d=$(diferencia "$trabajo/reproduccion.png" "$ima/fondo.bmp" 640x40+0+440)
  [ "${d%.*}" -le 200 ] || falla "the court is not on screen in the playback ($d pixels differ)"
  # Escape ends the playback: the list again, then Escape: the menu, its
  # cursor still on Replays.
  xdotool key Escape; sleep 0.8
  captura "$trabajo/lista3.png"
  [ "$(panel "$trabajo/lista3.png")" -ge 60000 ] || falla "no list after the playback"
  xdotool key Escape; sleep 0.5
  # Full screen on and off (the next entry), each kept in the settings.
  xdotool key Down Return; sleep 1
  grep -qx "pantalla_completa = si" "$conf" 2>/dev/null || falla "full screen was not kept in the settings"
  xdotool key Return; sleep 1
  grep -qx "pantalla_completa = no" "$conf" 2>/dev/null || falla "the window was not kept in the settings"
  # Music volume (the next entry): Right, one step up from 32.
  xdotool key Down Right; sleep 0.5
  grep -qx "volumen_musica = 48" "$conf" 2>/dev/null || falla "the volume was not kept in the settings"
  # Controls (three up): the set-up's panel; eight Escapes keep every key of
  # both players; the menu again.
  xdotool key Up Up Up Return; sleep 0.8
  esperar_linea "+ cargando: ${ruta_suya}teclas.bmp" 5 || falla "the set-up's pictures were not loaded"
  captura "$trabajo/teclas.png"
  for ((i = 0; i < 8; i++)); do xdotool key Escape; sleep 0.2; done
  sleep 0.5
  captura "$trabajo/menu3.png"
  [ "$(panel "$trabajo/menu3.png")" -ge 60000 ] || falla "no menu after the set-up"
  d=$(compare -metric AE -fuzz 4% "$trabajo/teclas.png" "$trabajo/menu3.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -ge 5000 ] || falla "the set-up was not on screen ($d pixels differ from the menu)"
  # One player (three up, past Play online) at hard (Right from normal):
  # a new match, recorded at that level (the replay's header, byte 16).
  xdotool key Up Up Up Right Return; sleep 1.5
  nueva=$(ls -t "$XDG_DATA_HOME"/tumbleon/repeticiones/partida-*.rep | head -1)
  nivel=$(od -An -tu4 -j16 -N4 "$nueva" 2>/dev/null | tr -d ' ')
  [ "$nivel" = 2 ] || falla "the new match's replay is not at level hard ($nueva: $nivel)"
  # Two players: D walks character 2 off its start.
  xdotool key Escape Down Down Return; sleep 1
  sitio2=60x80+510+345
  xdotool keydown d; sleep 1.2; xdotool keyup d
  captura "$trabajo/dos.png"
  d=$(diferencia "$trabajo/dos.png" "$ima/fondo.bmp" $sitio2)
  [ "${d%.*}" -lt 500 ] || falla "D did not move character 2 after Two players ($d pixels)"
  # Quit with the mouse: the pointer on the last entry, a click.
  xdotool key Escape; sleep 0.5
  xdotool mousemove --window "$id" 260 372 click 1
  esperar_fin 15
  [ "$estado" -eq 0 ] || falla "exit status $estado, expected 0"
  [ "$(tail -1 "$salida")" = "Terminado el programa" ] || falla "the last line is not 'Terminado el programa'"
  cp "$trabajo/menu.png" "${CAPTURA_MENU:-/dev/null}" 2>/dev/null
  cp "$trabajo/lista.png" "${CAPTURA_LISTA:-/dev/null}" 2>/dev/null
  ;;
menu-titulo)
  # One run in a language: the title is its picture; a key while it is up
  # (it is there until the jingle and its pause end) opens the menu; its
  # Controls show the set-up and eight Escapes come back; Escape there
  # starts today's match; P pauses under the language's mark; the menu's
  # Quit shows its end picture. Screenshots titulo-, menu-, teclas-,
  # pausa-, fin-IDIOMA.png.
  recorrer_titulo() {
    local idioma=$1 suyas=$2 ruta=$3 i d
    for ((i = 0; i < 40; i++)); do
      id=$(ventana)
      [ -n "$id" ] && break
      sleep 0.2
    done
    # The motto's band, where the two languages' titles differ.
    parecida "$trabajo/titulo-$idioma.png" "$suyas/inicio.bmp" 640x60+0+172 100 20 ||
      falla "$idioma: the title is not its language's ($d pixels differ)"
    xdotool key --window "$id" space
    for ((i = 0; i < 50; i++)); do
      grep -qF "+ cargando: ima/letras.bmp" "$salida" && break
      sleep 0.2
    done
    sleep 0.5
    captura "$trabajo/menu-$idioma.png"
    d=$(diferencia "$trabajo/menu-$idioma.png" "$ima/fondo.bmp" 300x300+170+100)
    [ "${d%.*}" -ge 60000 ] || falla "$idioma: no menu after a key during the title"
    grep -qF "Frames per segon" "$salida" && falla "$idioma: play began under the menu"
    xdotool windowfocus --sync "$id" 2>/dev/null
    # Controls (Down four times: one player, two players, play online).
    xdotool key Down Down Down Down Return
    esperar_linea "+ cargando: ${ruta}teclas.bmp" 5 || falla "$idioma: the set-up's pictures were not loaded"
    sleep 0.5
    captura "$trabajo/teclas-$idioma.png"
    for ((i = 0; i < 8; i++)); do xdotool key Escape; sleep 0.1; done
    sleep 0.4
    # Escape (Resume, here Play): today's match begins.
    xdotool key Escape
    esperar_linea "Frames per segon" 20 || falla "$idioma: no play after the menu"
    xdotool key p
    esperar_linea "+ cargando: ${ruta}pausa.bmp" 5 || falla "$idioma: not its language's pause mark"
    sleep 0.3
    captura "$trabajo/pausa-$idioma.png"
    # Inside the mark (260x100, centred): the picture's own pixels.
    convert "$trabajo/pausa-$idioma.png" -crop 200x60+220+210 +repage "$trabajo/a.png"
    convert "$suyas/pausa.bmp" -crop 200x60+30+20 +repage "$trabajo/b.png"
    d=$(compare -metric AE -fuzz 4% "$trabajo/a.png" "$trabajo/b.png" null: 2>&1 | cut -d' ' -f1)
    [ "${d%.*}" -le 100 ] 2>/dev/null || falla "$idioma: the pause mark is not its language's ($d pixels differ)"
    xdotool key p
    salir
    parecida "$trabajo/fin-$idioma.png" "$suyas/fin.bmp" 640x480+0+0 400 40 ||
      falla "$idioma: the end picture is not its language's ($d pixels differ)"
    esperar_fin 15
    [ "$estado" -eq 0 ] || falla "$idioma: exit status $estado, expected 0"
  }
  recorrer_titulo en "$suyas" "$ruta_suya"
  # Spanish: the pictures of ima/ itself.
  salida="$trabajo/salida-es.txt"
  idioma_juego=(LANGUAGE= LC_MESSAGES= LC_ALL=es_ES.UTF-8)
  (cd "$trabajo/juego" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec env "${idioma_juego[@]}" "${emulador[@]}" "$orden" >"$salida" 2>"$trabajo/errores.txt") &
  juego_pid=$!
  recorrer_titulo es "$ima" ima/
  # The same screens in the two languages: the words differ.
  for pantalla in menu teclas; do
    d=$(compare -metric AE -fuzz 4% "$trabajo/$pantalla-en.png" "$trabajo/$pantalla-es.png" null: 2>&1 | cut -d' ' -f1)
    [ "${d%.*}" -ge 1000 ] 2>/dev/null || falla "the $pantalla screens in English and Spanish differ by $d pixels only"
  done
  for idioma in en es; do
    destino=CAPTURA_IDIOMA_${idioma^^}
    [ -n "${!destino:-}" ] && convert "$trabajo/menu-$idioma.png" "$trabajo/teclas-$idioma.png" +append "${!destino}"
  done
  ;;
*)
  echo "unknown mode $modo"; exit 2 ;;
esac

if [ "$fallo" -ne 0 ]; then
  echo "--- output"; cat "$salida"; echo "--- errors"; cat "$trabajo/errores.txt"
  exit 1
fi
echo "PASS: $modo"
