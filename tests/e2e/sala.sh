#!/usr/bin/env bash
# Online play end to end on 127.0.0.1: the real relay (tumbleon-sala), two
# match runners through a delaying proxy (tests/e2e/retraso.py) and a
# watcher. One case per run, each with its own ports (the relay and the
# proxies take free ones):
#   red      delay and jitter, a 2-second stall, the guest's connection cut
#            and back in its seat: every fingerprint equal on all three,
#            every replay checks.
#   muerto   the guest killed mid-match: the host says so within 3 s, ends,
#            and keeps its replay.
#   relevo   the relay killed mid-match: both players end with a line and
#            keep their replays.
#   hostil   hostile clients (tests/e2e/hostil.py) against the relay while a
#            match runs in another room: the relay stays up, its memory
#            bounded, the match's fingerprints equal.
#   web      the web build's runner (WEB: node and its program, on node's
#            WebSocket) against the desktop's, each way round at once: a
#            web guest through 150 ms of round trip, a web host direct, and
#            a web watcher. Every fingerprint equal, every replay checks on
#            the desktop.
# Everything it starts is stopped on the way out, whatever happened.
#   sala.sh CASO SALA PARTIDA FUENTES [WEB...]
set -u
caso=$1 sala=$2 partida=$3 fuentes=$4
shift 4
web=("$@")
dir=$(mktemp -d)
pids=()
limpiar() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap limpiar EXIT
falla() { echo "FALLO ($caso): $*"; for f in "$dir"/*.out; do echo "== $f"; tail -15 "$f"; done; exit 1; }

# The first line matching $2 in file $1, within $3 tenths of a second.
esperar_linea() {
  for _ in $(seq "$3"); do
    grep -m1 "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Under AddressSanitizer freed memory waits in a quarantine (256 MB by
# default) before it is used again: kept small for the relay, so that its
# memory says what the relay holds.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4" \
  "$sala" --puerto 0 --escuchar 127.0.0.1 >"$dir/sala.out" 2>&1 &
pid_sala=$!; pids+=($pid_sala)
puerto=$(esperar_linea "$dir/sala.out" "escuchando" 50 | sed 's/.*://') || falla "el servidor no escucha"

# A proxy to the relay, named $1 (its options after): its port in $puerto_proxy.
proxy() {
  local nombre=$1; shift
  python3 "$fuentes/tests/e2e/retraso.py" "$puerto" --vida 90 "$@" >"$dir/$nombre.out" 2>&1 &
  pids+=($!)
  puerto_proxy=$(esperar_linea "$dir/$nombre.out" "puerto:" 50 | sed 's/.*: //') || falla "el proxy no escucha"
}

# The host in the background through port $1 (more options after): the room's code in $codigo.
anfitrion() {
  local p=$1; shift
  "$partida" --anfitrion "ws://127.0.0.1:$p" --semilla 11 --grabar "$dir/anfitrion.rep" "$@" >"$dir/anfitrion.out" 2>"$dir/anfitrion.err" &
  pid_anfitrion=$!; pids+=($pid_anfitrion)
  codigo=$(esperar_linea "$dir/anfitrion.out" "^sala: " 50 | sed 's/^sala: //') || falla "sin sala"
}
invitado() {
  "$partida" --unirse "ws://127.0.0.1:$1" "$2" --semilla 23 --grabar "$dir/invitado.rep" >"$dir/invitado.out" 2>"$dir/invitado.err" &
  pid_invitado=$!; pids+=($pid_invitado)
}
miron() {
  "$partida" --mirar "ws://127.0.0.1:$1" "$2" --grabar "$dir/miron.rep" >"$dir/miron.out" 2>"$dir/miron.err" &
  pid_miron=$!; pids+=($pid_miron)
}
# Waits for pid $1 at most $2 seconds: its exit status, 124 when it had to be killed.
esperar() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  return 124
}
final() { grep "^huella final" "$dir/$1.out"; }
repite() { "$partida" --repetir "$dir/$1.rep" >"$dir/$1-repetida.out" 2>&1 || falla "la repeticion de $1 no se repite igual"; }

case "$caso" in
red)
  proxy proxy_anfitrion --retraso 30 --jitter 20 --parada 3:2; pa=$puerto_proxy
  proxy proxy_invitado --retraso 20 --jitter 30 --corte 7; pb=$puerto_proxy
  anfitrion "$pa" --tics 1500
  miron "$puerto" "$codigo"
  invitado "$pb" "$codigo"
  esperar "$pid_anfitrion" 60; ea=$?
  esperar "$pid_invitado" 60; ei=$?
  esperar "$pid_miron" 30; em=$?
  [ $ea -eq 0 ] && [ $ei -eq 0 ] && [ $em -eq 0 ] || falla "salidas $ea $ei $em"
  grep -q "de vuelta en la sala" "$dir/invitado.out" || falla "el invitado no volvio a su asiento tras el corte"
  grep -q "cortado" "$dir/proxy_invitado.out" || falla "el proxy no corto"
  [ "$(final anfitrion)" = "huella final, tic 1500: $(final invitado | sed 's/.*: //')" ] || falla "huellas finales distintas"
  [ "$(final anfitrion)" = "$(final miron)" ] || falla "el miron vio otra partida"
  # The fingerprints each printed, tick by tick, are the same three times.
  for q in invitado miron; do
    diff <(grep "^huella, tic [1-9]" "$dir/anfitrion.out" | sort -u) <(grep "^huella, tic [1-9]" "$dir/$q.out" | sort -u) >/dev/null ||
      falla "las huellas de $q difieren de las del anfitrion"
  done
  for q in anfitrion invitado miron; do repite $q; done
  ;;
muerto)
  anfitrion "$puerto" --tics 100000
  invitado "$puerto" "$codigo"
  esperar_linea "$dir/invitado.out" "^huella, tic 200:" 100 >/dev/null || falla "la partida no empezo"
  kill -9 "$pid_invitado"
  matado=$(date +%s%N)
  esperar_linea "$dir/anfitrion.out" "perdio la conexion" 30 >/dev/null || falla "el anfitrion no lo dijo en 3 s"
  dicho=$(date +%s%N)
  [ $(((dicho - matado) / 1000000)) -le 3000 ] || falla "el anfitrion tardo mas de 3 s en decirlo"
  esperar "$pid_anfitrion" 20; ea=$?
  [ $ea -eq 1 ] || falla "el anfitrion salio con $ea"
  grep -q "no volvio\|no responde" "$dir/anfitrion.out" || falla "sin la linea del final"
  repite anfitrion
  ;;
relevo)
  anfitrion "$puerto" --tics 100000
  invitado "$puerto" "$codigo"
  esperar_linea "$dir/invitado.out" "^huella, tic 200:" 100 >/dev/null || falla "la partida no empezo"
  kill -9 "$pid_sala"
  esperar "$pid_anfitrion" 20; ea=$?
  esperar "$pid_invitado" 20; ei=$?
  [ $ea -eq 1 ] && [ $ei -eq 1 ] || falla "salidas $ea $ei"
  for q in anfitrion invitado; do
    grep -q "se corto" "$dir/$q.out" || falla "$q no dijo que se corto"
    repite $q
  done
  ;;
hostil)
  anfitrion "$puerto" --tics 3000
  invitado "$puerto" "$codigo"
  esperar_linea "$dir/invitado.out" "^huella, tic 100:" 100 >/dev/null || falla "la partida no empezo"
  python3 "$fuentes/tests/e2e/hostil.py" "$puerto" "$codigo" "$pid_sala" >"$dir/hostil.out" 2>&1 || falla "$(cat "$dir/hostil.out")"
  esperar "$pid_anfitrion" 60; ea=$?
  esperar "$pid_invitado" 60; ei=$?
  [ $ea -eq 0 ] && [ $ei -eq 0 ] || falla "salidas $ea $ei"
  [ "$(final anfitrion)" = "$(final invitado)" ] || falla "huellas finales distintas"
  kill -0 "$pid_sala" || falla "el servidor se cayo"
  ;;
web)
  # The web runner's files live in memory but for the folders it is told of.
  export TUMBLEON_CARPETA_REAL=$dir
  # Nobody at the address: one line and status 1.
  "${web[@]}" --carpeta "$fuentes" --unirse "ws://127.0.0.1:1" ABCDEFGHJ >"$dir/nadie.out" 2>/dev/null; en=$?
  [ $en -eq 1 ] && grep -q "^no se puede hablar con el servidor de salas" "$dir/nadie.out" || falla "sin servidor: salida $en"
  proxy proxy_web --retraso 75 --jitter 10; pw=$puerto_proxy
  anfitrion "$puerto" --tics 1500
  "${web[@]}" --carpeta "$fuentes" --mirar "ws://127.0.0.1:$puerto" "$codigo" --grabar "$dir/miron.rep" \
    >"$dir/miron.out" 2>"$dir/miron.err" &
  pid_miron=$!; pids+=($pid_miron)
  "${web[@]}" --carpeta "$fuentes" --unirse "ws://127.0.0.1:$pw" "$codigo" --semilla 23 --grabar "$dir/invitado.rep" \
    >"$dir/invitado.out" 2>"$dir/invitado.err" &
  pid_invitado=$!; pids+=($pid_invitado)
  "${web[@]}" --carpeta "$fuentes" --anfitrion "ws://127.0.0.1:$puerto" --tics 1500 --semilla 31 \
    --grabar "$dir/anfitrion_web.rep" >"$dir/anfitrion_web.out" 2>"$dir/anfitrion_web.err" &
  pid_aw=$!; pids+=($pid_aw)
  codigo_web=$(esperar_linea "$dir/anfitrion_web.out" "^sala: " 100 | sed 's/^sala: //') || falla "sin sala en la web"
  "$partida" --unirse "ws://127.0.0.1:$puerto" "$codigo_web" --semilla 37 --grabar "$dir/invitado_esc.rep" \
    >"$dir/invitado_esc.out" 2>"$dir/invitado_esc.err" &
  pid_ie=$!; pids+=($pid_ie)
  esperar "$pid_anfitrion" 60; ea=$?
  esperar "$pid_invitado" 60; ei=$?
  esperar "$pid_aw" 60; eaw=$?
  esperar "$pid_ie" 60; eie=$?
  esperar "$pid_miron" 30; em=$?
  [ $ea -eq 0 ] && [ $ei -eq 0 ] && [ $eaw -eq 0 ] && [ $eie -eq 0 ] && [ $em -eq 0 ] ||
    falla "salidas $ea $ei $eaw $eie $em"
  [ "$(final anfitrion)" = "$(final miron)" ] || falla "el miron de la web vio otra partida"
  for par in "anfitrion invitado" "anfitrion_web invitado_esc"; do
    set -- $par
    grep -q "^huella final, tic 1500: " "$dir/$1.out" || falla "$1 no llego al tic 1500"
    [ "$(final "$1")" = "$(final "$2")" ] || falla "huellas finales distintas: $1 y $2"
    diff <(grep "^huella, tic [1-9]" "$dir/$1.out") <(grep "^huella, tic [1-9]" "$dir/$2.out") >/dev/null ||
      falla "las huellas de $2 difieren de las de $1"
    [ "$(grep -c "^huella, tic [1-9]" "$dir/$1.out")" -ge 15 ] || falla "$1 dijo menos de 15 huellas"
  done
  for q in anfitrion invitado miron anfitrion_web invitado_esc; do repite $q; done
  ;;
*)
  echo "caso desconocido: $caso"; exit 2 ;;
esac

# SIGTERM: the relay tells whoever is left and exits 0.
if kill -0 "$pid_sala" 2>/dev/null; then
  kill -TERM "$pid_sala"
  esperar "$pid_sala" 10; es=$?
  [ $es -eq 0 ] || falla "el servidor salio con $es tras SIGTERM"
  grep -q "^cerrado" "$dir/sala.out" || falla "el servidor no dijo que se cerraba"
fi
grep -q "abierta" "$dir/sala.out" || falla "sin la linea de la sala abierta"
echo "bien: $caso"
