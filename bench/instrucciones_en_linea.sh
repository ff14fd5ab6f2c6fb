#!/usr/bin/env bash
# The frame cost of an online match in the real game, rollbacks included,
# counted by callgrind: the relay (tumbleon-sala) on 127.0.0.1, the match
# runner hosting a match of N ticks through the delaying proxy
# (tests/e2e/retraso.py: 60 ms each way and 40 ms of jitter, so the
# predictions go wrong and the game goes back), and the game (dummy video)
# joining it under callgrind, collecting only inside pasadaEnLinea (one pass
# of the online match: the transport, the session's ticks and rollbacks, the
# frame drawn and presented; the wait between passes costs none). Prints
# the instructions per pass and per tick played, and the rollbacks.
#
#   bench/instrucciones_en_linea.sh [BUILD [N]]     (BUILD: build/, N: 2000)
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build}
tics=${2:-2000}
for p in "$build/tumbleon" "$build/tools/sala/tumbleon-sala" "$build/tools/partida/partida"; do
  [[ -x $p ]] || { echo "instrucciones_en_linea: no está $p" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "instrucciones_en_linea: falta valgrind" >&2; exit 1; }

tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
esperar() {  # esperar ARCHIVO PATRON DECIMAS: the first matching line
  for _ in $(seq "$3"); do grep -m1 -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

"$build/tools/sala/tumbleon-sala" --puerto 0 --escuchar 127.0.0.1 >"$tmp/sala.out" 2>&1 &
pids+=($!)
puerto=$(esperar "$tmp/sala.out" escuchando 50 | sed 's/.*://')
python3 "$raiz/tests/e2e/retraso.py" "$puerto" --retraso 60 --jitter 40 --vida 300 >"$tmp/proxy.out" 2>&1 &
pids+=($!)
proxy=$(esperar "$tmp/proxy.out" "puerto:" 50 | sed 's/.*: //')
"$build/tools/partida/partida" --carpeta "$raiz" --anfitrion "ws://127.0.0.1:$proxy" --tics "$tics" \
  >"$tmp/anfitrion.out" 2>&1 &
pids+=($!)
codigo=$(esperar "$tmp/anfitrion.out" "^sala: " 50 | sed 's/^sala: //')
mkdir -p "$tmp/config" "$tmp/datos"
(cd "$raiz" && XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/datos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  exec valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" --compress-strings=no --compress-pos=no \
  --collect-atstart=no --toggle-collect='pasadaEnLinea(*' \
  "$build/tumbleon" --sin-grabar --unirse "ws://127.0.0.1:$proxy" "$codigo" >"$tmp/juego.out" 2>"$tmp/juego.err") &
juego=$!
pids+=($juego)
esperar "$tmp/anfitrion.out" "^huella final" 3000 >/dev/null || { echo "the match did not end" >&2; tail "$tmp"/*.out; exit 1; }
esperar "$tmp/juego.err" "^match over$\|^the other player left the match$" 300 >/dev/null || true
sleep 1
kill -TERM "$juego"
wait "$juego" || true
grep "^ida y vuelta" "$tmp/anfitrion.out"
# Inclusive instructions of pasadaEnLinea: the summary (collection is on
# only inside it); its passes: its calls to componerJuego (one a pass that
# draws, every pass but the last).
awk -v tics="$tics" '
  /^summary:/ { total = $2 }
  /^fn=/ { fn = substr($0, 4) }
  /^cfn=/ { cfn = substr($0, 5) }
  /^calls=/ { split(substr($0, 7), c, " "); if (fn ~ /^pasadaEnLinea/ && cfn ~ /^componerJuego/) pasadas += c[1]
              if (cfn ~ /^restaurarMundo/) vueltas += c[1]
              if (cfn ~ /^moverMundo/) jugados += c[1] }
  END {
    printf "passes (frames): %d, instructions in them: %d\n", pasadas, total
    printf "instructions per pass: %.0f\n", total / pasadas
    printf "instructions per tick of the match (%d ticks): %.0f\n", tics, total / tics
    printf "rollbacks here: %d; ticks played in all, again included: %d\n", vueltas, jugados
  }' "$tmp/cg"
