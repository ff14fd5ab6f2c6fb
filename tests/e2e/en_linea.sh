#!/usr/bin/env bash
# Online play in the real desktop game, on 127.0.0.1, against the match
# runner through the relay (tumbleon-sala) and the delaying proxy
# (tests/e2e/retraso.py). One case per run, each with its own ports:
#   partida  in a real window (Xvfb): the game hosts from its menu (Play
#            online, Host) on its own relay (none set), which shows the
#            room's code; the runner joins as the computer's rule
#            (--espejo) through 30 ms of delay, cut once by the proxy
#            (--corte): the game shows the wait for the other, who comes
#            back; xdotool serves with the game's jump, then holds Left
#            (every point the computer's, about 5 s each) to the end of the
#            first set; then the runner leaves: the game says so in one
#            line and goes back to its menu; Join typed in there (a code
#            no room has) gives its line; Quit ends it with status 0;
#            every fingerprint equal, the game's replay checks. Screenshots
#            in the work folder (and in $TUMBLEON_CAPTURAS when set:
#            docs/en-linea-espera.png and docs/en-linea.png come from there).
#   revancha (Xvfb) a match of 3 s played to its end with the game's window
#            unmapped (nothing pauses online), then a rematch when
#            both agree: the runner asks for the same room first and waits
#            for it, Enter in the game makes it again; both replays kept.
#   corte    the runner killed mid-match (its connection cut, never back):
#            the game shows the wait for the other, then after 10 s one line,
#            the menu, its replay kept and checking.
#   malos    bad input, each a game of its own at once (dummy video): a code
#            no room has, a full room, a relay that cannot be reached, a
#            relay of another version, garbage from the network, a peer that
#            stops answering (SIGSTOP). Each: its one line, back to the
#            menu; the settings file and the kept replays untouched.
# Everything it starts is stopped on the way out. Exits 77 (skipped) where
# Xvfb or xdotool is missing (partida).
#   en_linea.sh CASO JUEGO SALA PARTIDA FUENTES
set -uo pipefail
caso=$1 juego=$2 sala=$3 partida=$4 fuentes=$5
dir=$(mktemp -d /tmp/tumbleon-en-linea-XXXXXX)
pids=()
xvfb_pid=""
fallo=0
limpiar() {
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null; kill -9 "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && parar_x
  wait 2>/dev/null
  if [ "$fallo" -eq 0 ]; then rm -rf "$dir"; else echo "kept for a look: $dir"; fi
}
trap limpiar EXIT
falla() {
  echo "FALLO ($caso): $*"
  for f in "$dir"/*.out "$dir"/*.err; do [ -f "$f" ] && { echo "== $f"; tail -15 "$f"; }; done
  fallo=1
  exit 1
}

# The first line matching $2 in file $1, within $3 tenths of a second.
esperar_linea() {
  for _ in $(seq "$3"); do
    grep -m1 -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

if [ "$caso" = partida ] || [ "$caso" = revancha ]; then
  for programa in Xvfb xdpyinfo xdotool import; do
    command -v "$programa" >/dev/null || { echo "SKIPPED: $programa is not installed"; exit 77; }
  done
  source "$fuentes/scripts/xvfb.sh"
  arrancar_x 640x480x24 "$dir/xvfb.log" || falla "Xvfb did not start"
  video=x11
else
  video=dummy
fi

"$sala" --puerto 0 --escuchar 127.0.0.1 >"$dir/sala.out" 2>&1 &
pid_sala=$!; pids+=($pid_sala)
puerto=$(esperar_linea "$dir/sala.out" "escuchando" 50 | sed 's/.*://') || falla "the relay does not listen"
puerto_sala=$puerto
url=ws://127.0.0.1:$puerto

# A proxy to the relay, named $1 (its options after): its port in $puerto_proxy.
proxy() {
  local nombre=$1; shift
  python3 "$fuentes/tests/e2e/retraso.py" "$puerto" --vida 150 "$@" >"$dir/$nombre.out" 2>&1 &
  pids+=($!)
  puerto_proxy=$(esperar_linea "$dir/$nombre.out" "puerto:" 50 | sed 's/.*: //') || falla "the proxy does not listen"
}

# The game in a folder of its own ($1), its settings and replays in there
# too; the rest of the arguments are its own. Its pid in $pid_juego.
jugar() {
  local nombre=$1; shift
  mkdir -p "$dir/$nombre/config/tumbleon" "$dir/$nombre/datos"
  (cd "$fuentes" && XDG_CONFIG_HOME="$dir/$nombre/config" XDG_DATA_HOME="$dir/$nombre/datos" \
    SDL_VIDEODRIVER=$video SDL_AUDIODRIVER=dummy exec "$juego" "$@" >"$dir/$nombre.out" 2>"$dir/$nombre.err") &
  pid_juego=$!; pids+=($pid_juego)
}

# The replays the game named $1 kept: each checks with the runner.
repeticiones_bien() {
  local n=0 f
  for f in "$dir/$1"/datos/tumbleon/repeticiones/*.rep; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    "$partida" --carpeta "$fuentes" --repetir "$f" >"$dir/$1-repetir.txt" 2>/dev/null ||
      falla "the replay $f does not check: $(tail -3 "$dir/$1-repetir.txt")"
  done
  [ "$n" -ge 1 ] || falla "$1 kept no replay"
}

# enfocar_ventana: waits up to 10 s for the game's window (into $ventana)
# and gives it the focus.
enfocar_ventana() {
  for _ in $(seq 50); do
    ventana=$(xdotool search --name "^Tumbleon" 2>/dev/null | head -1)
    [ -n "$ventana" ] && break
    sleep 0.2
  done
  [ -n "$ventana" ] || falla "no game window"
  xdotool windowfocus --sync "$ventana" 2>/dev/null
}

captura() {
  import -window root "$dir/$1" 2>/dev/null || falla "no screenshot $1"
  [ -n "${TUMBLEON_CAPTURAS:-}" ] && cp "$dir/$1" "$TUMBLEON_CAPTURAS/$1"
  return 0
}

case $caso in
partida)
  # Hosted from the menu with no relay set: the game's own. Escape opens
  # the menu, Play online is its fourth entry, Host its first (the menu
  # over the match that began after the title).
  jugar juego
  enfocar_ventana
  esperar_linea "$dir/juego.out" "Frames per segon" 100 >/dev/null || falla "no play after the title"
  xdotool key Escape
  sleep 0.5
  xdotool key Down Down Down Return
  sleep 0.5
  captura en-linea-menu.png
  xdotool key Return
  codigo=$(esperar_linea "$dir/juego.out" "^sala: " 150 | sed 's/^sala: //')
  [ -n "$codigo" ] || falla "the game made no room"
  local_=$(grep -m1 "^sala local: ws://127.0.0.1:" "$dir/juego.out" | sed 's/.*://')
  [ -n "$local_" ] || falla "the game's own relay does not listen"
  # The guest through the delaying proxy, which cuts it once: it comes back.
  puerto=$local_
  proxy proxy_invitado --retraso 30 --jitter 10 --corte 8; pi=$puerto_proxy
  sleep 0.5
  captura en-linea-espera.png
  "$partida" --carpeta "$fuentes" --unirse "ws://127.0.0.1:$pi" "$codigo" --espejo >"$dir/invitado.out" 2>"$dir/invitado.err" &
  pid_invitado=$!; pids+=($pid_invitado)
  esperar_linea "$dir/invitado.out" "esta en la sala" 50 >/dev/null || falla "the runner did not get in"
  # The host serves (a jump under the ball), then keeps to its left wall:
  # each point is the computer's, and it serves the next itself.
  xdotool keydown Up
  sleep 1.5
  xdotool keyup Up
  xdotool keydown Left
  sleep 1.5
  captura en-linea.png
  esperar_linea "$dir/juego.err" "^the other player's connection was cut: waiting for them$" 100 >/dev/null ||
    falla "the game did not show the wait for the other"
  esperar_linea "$dir/invitado.out" "de vuelta en la sala" 100 >/dev/null ||
    falla "the runner did not come back to its seat"
  esperar_linea "$dir/invitado.out" "^fin de set" 1500 >/dev/null || falla "no set's end within 150 s"
  # The set's end shows its picture here too (the host's: win or lose).
  esperar_linea "$dir/juego.out" "^+ cargando: .*\(win\|lose\)\.bmp$" 30 >/dev/null ||
    falla "the set's end showed no picture"
  sleep 0.5
  xdotool keyup Left
  kill -TERM "$pid_invitado"
  wait "$pid_invitado"
  grep -q "DISTINTA" "$dir/invitado.out" && falla "fingerprints differ"
  esperar_linea "$dir/juego.err" "^the other player left the match$" 50 >/dev/null ||
    falla "the game did not say the other player left"
  sleep 0.5
  captura en-linea-fin.png
  sleep 4.5  # the line's time, then the menu
  # Join from the menu, typed in: Enter on Join without a code takes the
  # cursor to the code; the code (small letters), the relay's address, Join:
  # no room has it, one line, the menu again.
  xdotool key Down Down Down Return
  sleep 0.5
  xdotool key Down Return
  sleep 0.3
  xdotool type --delay 30 "23456789a"
  xdotool key Down
  xdotool type --delay 30 "ws://127.0.0.1:$puerto_sala"
  xdotool key Up Up Up Return
  esperar_linea "$dir/juego.err" "^no room has that code$" 100 >/dev/null || falla "Join from the menu: no line"
  sleep 4.5
  xdotool key Up Return  # Quit
  for _ in $(seq 100); do kill -0 "$pid_juego" 2>/dev/null || break; sleep 0.1; done
  wait "$pid_juego"; estado=$?
  [ "$estado" -eq 0 ] || falla "the game ended with status $estado"
  repeticiones_bien juego
  grep -q "^sets: [01] - [01]$" "$dir/juego-repetir.txt" || falla "the replay holds no set: $(cat "$dir/juego-repetir.txt")"
  grep -q "distintas: 0" "$dir/juego-repetir.txt" || falla "the replay's fingerprints differ"
  ;;
revancha)
  # A match of 300 ticks (3 s), the game hosting; then a rematch, the
  # runner first this time (it waits for the room), Enter in the game.
  jugar juego --anfitrion "$url" --tics 300
  enfocar_ventana
  codigo=$(esperar_linea "$dir/juego.out" "^sala: " 150 | sed 's/^sala: //')
  [ -n "$codigo" ] || falla "the game made no room"
  # The window hidden for the whole first match: online nothing pauses,
  # the other side's match runs to its end.
  "$partida" --carpeta "$fuentes" --unirse "$url" "$codigo" >"$dir/primera.out" 2>&1 &
  pid_primera=$!; pids+=($pid_primera)
  esperar_linea "$dir/primera.out" "esta en la sala" 50 >/dev/null || falla "the runner did not get in"
  # Unmapped: what iconifying does, with or without a window manager.
  xdotool windowunmap --sync "$ventana" || falla "the window could not be unmapped"
  wait "$pid_primera" || falla "the first match, the window hidden: $(tail -3 "$dir/primera.out")"
  esperar_linea "$dir/juego.err" "^match over$" 50 >/dev/null || falla "the game did not say the match was over"
  xdotool windowmap --sync "$ventana"
  xdotool windowfocus --sync "$ventana" 2>/dev/null
  "$partida" --carpeta "$fuentes" --unirse "$url" "$codigo" --esperar-sala 20 >"$dir/segunda.out" 2>&1 &
  pid_segunda=$!; pids+=($pid_segunda)
  sleep 1
  captura en-linea-revancha.png
  xdotool key Return
  wait "$pid_segunda" || falla "the rematch did not play to its end: $(tail -3 "$dir/segunda.out")"
  for _ in $(seq 50); do [ "$(grep -c "^match over$" "$dir/juego.err")" -ge 2 ] && break; sleep 0.1; done
  [ "$(grep -c "^match over$" "$dir/juego.err")" -eq 2 ] || falla "the game did not play the rematch"
  grep -q "^sala: $codigo$" "$dir/segunda.out" 2>/dev/null && falla "the runner made a room"
  sleep 0.5
  xdotool key Escape
  sleep 0.5
  xdotool key Up Return  # Quit
  for _ in $(seq 100); do kill -0 "$pid_juego" 2>/dev/null || break; sleep 0.1; done
  wait "$pid_juego" || falla "the game ended with status $?"
  repeticiones_bien juego
  [ "$(ls "$dir/juego/datos/tumbleon/repeticiones/" | wc -l)" -eq 2 ] || falla "not two replays kept"
  ;;
corte)
  proxy proxy_invitado --retraso 20 --jitter 10; pi=$puerto_proxy
  jugar juego --anfitrion "$url"
  codigo=$(esperar_linea "$dir/juego.out" "^sala: " 150 | sed 's/^sala: //')
  [ -n "$codigo" ] || falla "the game made no room"
  "$partida" --carpeta "$fuentes" --unirse "ws://127.0.0.1:$pi" "$codigo" >"$dir/invitado.out" 2>&1 &
  pid_invitado=$!; pids+=($pid_invitado)
  esperar_linea "$dir/invitado.out" "huella, tic 200:" 100 >/dev/null || falla "the match did not start"
  kill -9 "$pid_invitado"
  esperar_linea "$dir/juego.err" "^the other player's connection was cut: waiting for them$" 50 >/dev/null ||
    falla "the game did not show the wait for the other"
  inicio=$(date +%s.%N)
  esperar_linea "$dir/juego.err" "^the connection was cut and did not come back$" 150 >/dev/null ||
    falla "the game did not end the match"
  espera=$(echo "$(date +%s.%N) - $inicio" | bc)
  echo "the match ended ${espera} s after the wait began"
  (($(echo "$espera > 8 && $espera < 13" | bc))) || falla "ended after ${espera} s, not about 10"
  sleep 5  # the line's time, then the menu
  kill -0 "$pid_juego" 2>/dev/null || falla "the game did not go on to its menu"
  repeticiones_bien juego
  kill -TERM "$pid_juego"; wait "$pid_juego" || falla "the game ended with status $?"
  ;;
malos)
  ajustes="volumen_musica = 40
servidor = ws://192.0.2.1:7681"
  # A room with both players, for the one that is full.
  "$partida" --carpeta "$fuentes" --anfitrion "$url" >"$dir/lleno_a.out" 2>&1 &
  pids+=($!)
  lleno=$(esperar_linea "$dir/lleno_a.out" "^sala: " 50 | sed 's/^sala: //') || falla "no room for the full one"
  "$partida" --carpeta "$fuentes" --unirse "$url" "$lleno" >"$dir/lleno_b.out" 2>&1 &
  pids+=($!)
  # A host that will stop answering.
  "$partida" --carpeta "$fuentes" --anfitrion "$url" >"$dir/mudo_a.out" 2>&1 &
  pid_mudo=$!; pids+=($pid_mudo)
  mudo=$(esperar_linea "$dir/mudo_a.out" "^sala: " 50 | sed 's/^sala: //') || falla "no room for the silent one"
  python3 "$fuentes/tests/e2e/sala_falsa.py" version --vida 60 >"$dir/falsa_version.out" 2>&1 &
  pids+=($!)
  pv=$(esperar_linea "$dir/falsa_version.out" "puerto:" 50 | sed 's/.*: //') || falla "no fake relay"
  python3 "$fuentes/tests/e2e/sala_falsa.py" basura --vida 60 >"$dir/falsa_basura.out" 2>&1 &
  pids+=($!)
  pb=$(esperar_linea "$dir/falsa_basura.out" "puerto:" 50 | sed 's/.*: //') || falla "no fake relay"
  esperar_linea "$dir/lleno_b.out" "esta en la sala" 50 >/dev/null || falla "the full room is not full"
  # Each game: its name, the line it must show, its arguments.
  casos=(
    "desconocida|no room has that code|--unirse $url 23456789A"
    "llena|that room is full|--unirse $url $lleno"
    "inalcanzable|the relay cannot be reached|--unirse ws://127.0.0.1:1 23456789A"
    "version|the relay speaks another version|--mirar ws://127.0.0.1:$pv 23456789A"
    "basura|the relay cannot be reached|--anfitrion ws://127.0.0.1:$pb"
    "mudo|the other player stopped answering|--unirse $url $mudo"
  )
  declare -A pid_de
  for c in "${casos[@]}"; do
    IFS='|' read -r nombre linea argumentos <<<"$c"
    mkdir -p "$dir/$nombre/config/tumbleon" "$dir/$nombre/datos/tumbleon/repeticiones"
    printf '%s\n' "$ajustes" >"$dir/$nombre/config/tumbleon/tumbleon.conf"
    cp "$fuentes/tests/datos/partida.rep" "$dir/$nombre/datos/tumbleon/repeticiones/partida-2026-01-02_03-04-05.rep"
    # shellcheck disable=SC2086
    jugar "$nombre" $argumentos
    pid_de[$nombre]=$pid_juego
  done
  esperar_linea "$dir/mudo.err" "^waiting for the other player$\|huella" 100 >/dev/null
  esperar_linea "$dir/mudo_a.out" "huella, tic 100:" 100 >/dev/null || falla "the silent one's match did not start"
  kill -STOP "$pid_mudo"
  for c in "${casos[@]}"; do
    IFS='|' read -r nombre linea argumentos <<<"$c"
    esperar_linea "$dir/$nombre.err" "^$linea$" 200 >/dev/null || falla "$nombre: no line '$linea'"
  done
  sleep 5  # the lines' time, then the menu
  for c in "${casos[@]}"; do
    IFS='|' read -r nombre linea argumentos <<<"$c"
    kill -0 "${pid_de[$nombre]}" 2>/dev/null || falla "$nombre: the game did not go on to its menu"
    kill -TERM "${pid_de[$nombre]}"
    wait "${pid_de[$nombre]}" || falla "$nombre: the game ended with status $?"
    [ "$(cat "$dir/$nombre/config/tumbleon/tumbleon.conf")" = "$ajustes" ] || falla "$nombre: the settings changed"
    cmp -s "$fuentes/tests/datos/partida.rep" "$dir/$nombre/datos/tumbleon/repeticiones/partida-2026-01-02_03-04-05.rep" ||
      falla "$nombre: a kept replay changed"
  done
  ;;
*)
  echo "unknown case $caso"; exit 2 ;;
esac
echo "en_linea $caso: bien"
