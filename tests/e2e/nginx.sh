#!/usr/bin/env bash
# Relays past one machine, end to end on 127.0.0.1: Debian's nginx with the
# shipped site (paquete/nginx.conf; only its ports, addresses and paths
# replaced) terminating TLS with a self-signed certificate made here, in
# front of two relays (tumbleon-sala --proxy 127.0.0.1). Through it:
#   - a client that does not trust the certificate is refused (no play);
#   - plain HTTP is sent to HTTPS, and a path that is not a room is not
#     passed on;
#   - 200 rooms, in batches, each host and guest connecting from a loopback
#     address of the room's own (so the relays' limit per address counts
#     the players nginx names, not nginx), play 1,000 ticks with every
#     fingerprint equal; each code is opened on exactly one relay, and both
#     relays hold rooms.
# Without nginx it says so and is skipped (status 77). Everything it starts
# is stopped on the way out, whatever happened.
#   nginx.sh SALA PARTIDA FUENTES [SALAS [POR_TANDA]]
set -u
sala=$1 partida=$2 fuentes=$3 salas=${4:-200} tanda=${5:-40}
nginx=$(PATH="$PATH:/usr/sbin:/sbin"; command -v nginx) || { echo "SKIP: nginx no esta instalado (apt-get install nginx)"; exit 77; }
command -v openssl >/dev/null || { echo "SKIP: openssl no esta instalado"; exit 77; }

dir=$(mktemp -d)
pids=()
pid_nginx=""
limpiar() {
  if [ -n "$pid_nginx" ] && kill -0 "$pid_nginx" 2>/dev/null; then
    local hijos
    hijos=$(pgrep -P "$pid_nginx")
    kill -TERM "$pid_nginx" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid_nginx" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid_nginx" $hijos 2>/dev/null
  fi
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap limpiar EXIT
falla() {
  echo "FALLO: $*"
  for f in "$dir"/sala*.out "$dir"/error.log; do [ -f "$f" ] && { echo "== $f"; tail -8 "$f"; }; done
  exit 1
}

# The first line matching $2 in file $1, within $3 tenths of a second.
esperar_linea() {
  for _ in $(seq "$3"); do
    grep -m1 "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# A free TCP port on 127.0.0.1.
puerto_libre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
# The answer's first lines to a plain HTTP/1.0 request for $2 on port $1 (5 s at most).
pedir_http() {
  timeout 5 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1"; printf "GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" "$2" >&3; head -c 2000 <&3' _ "$1" "$2"
}

# The certificate, for 127.0.0.1, trusted by the clients through --ca.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" -keyout "$dir/clave.pem" -out "$dir/certificado.pem" 2>"$dir/openssl.err" ||
  falla "openssl no hizo el certificado: $(cat "$dir/openssl.err")"

# Two relays, each believing the X-Forwarded-For of nginx on 127.0.0.1.
for n in 1 2; do
  "$sala" --puerto 0 --escuchar 127.0.0.1 --proxy 127.0.0.1 >"$dir/sala$n.out" 2>&1 &
  pids+=($!)
done
p1=$(esperar_linea "$dir/sala1.out" "escuchando" 50 | sed 's/.*://') || falla "el servidor 1 no escucha"
p2=$(esperar_linea "$dir/sala2.out" "escuchando" 50 | sed 's/.*://') || falla "el servidor 2 no escucha"

# nginx: the shipped site with this machine's ports and paths, inside a
# main file of the test's own (its pid, logs and temporary files here).
ptls=$(puerto_libre) phttp=$(puerto_libre)
sustituir=(
  "s|listen 80;|listen 127.0.0.1:$phttp;|"
  "s|listen 443 ssl;|listen 127.0.0.1:$ptls ssl;|"
  "s|server 127.0.0.1:7681;|server 127.0.0.1:$p1;|"
  "s|server 127.0.0.1:7682;|server 127.0.0.1:$p2;|"
  "s|proxy_pass http://127.0.0.1:7681;|proxy_pass http://127.0.0.1:$p1;|"
  "s|/etc/letsencrypt/live/salas.example.org/fullchain.pem|$dir/certificado.pem|"
  "s|/etc/letsencrypt/live/salas.example.org/privkey.pem|$dir/clave.pem|"
  "s|root /var/www/html;|root $dir;|"
)
# Every line replaced is in the shipped file: if it changed, this test must too.
for s in "${sustituir[@]}"; do
  original=$(echo "$s" | cut -d'|' -f2)
  grep -qF "$original" "$fuentes/paquete/nginx.conf" || falla "paquete/nginx.conf ya no tiene '$original'"
done
sed_args=()
for s in "${sustituir[@]}"; do sed_args+=(-e "$s"); done
sed "${sed_args[@]}" -e '/listen \[::\]/d' "$fuentes/paquete/nginx.conf" >"$dir/sitio.conf"
mkdir -p "$dir/tmp"
cat >"$dir/nginx.conf" <<EOF
worker_processes 2;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $dir/tmp/cuerpo;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    include $dir/sitio.conf;
}
EOF
"$nginx" -t -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" >"$dir/prueba.out" 2>&1 ||
  falla "nginx no acepta la configuracion: $(cat "$dir/prueba.out")"
"$nginx" -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" -g "daemon off;" >"$dir/nginx.out" 2>&1 &
pid_nginx=$!
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$ptls") 2>/dev/null && break
  sleep 0.1
done
(exec 3<>"/dev/tcp/127.0.0.1/$ptls") 2>/dev/null || falla "nginx no escucha en $ptls: $(cat "$dir/nginx.out")"
url="wss://127.0.0.1:$ptls"

echo "== http a https, y una ruta que no es una sala"
pedir_http "$phttp" /sala/ABCDEFGHJ | head -20 | tr -d '\r' >"$dir/http.out"
grep -q "^HTTP/1.1 301" "$dir/http.out" && grep -q "^Location: https://127.0.0.1/sala/ABCDEFGHJ" "$dir/http.out" ||
  falla "http no manda a https: $(cat "$dir/http.out")"
respuesta=$(printf 'GET /sala/abc HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' |
  timeout 5 openssl s_client -connect "127.0.0.1:$ptls" -quiet 2>/dev/null | head -1 | tr -d '\r')
[[ $respuesta == "HTTP/1.1 404"* ]] || falla "una ruta que no es una sala no da 404: $respuesta"

echo "== sin confiar en el certificado no se juega"
timeout 20 "$partida" --anfitrion "$url" --tics 100 >"$dir/desconfiado.out" 2>&1
estado=$?
[ $estado -eq 1 ] || falla "un cliente que no confia en el certificado salio con $estado"
grep -q "no se puede hablar con el servidor de salas" "$dir/desconfiado.out" || falla "$(cat "$dir/desconfiado.out")"
grep -q "^sala: " "$dir/desconfiado.out" && falla "un cliente que no confia en el certificado entro en una sala"

# Waits for pid $1 at most until second $2 (of $SECONDS): its exit status, 124 when it had to be killed.
esperar_hasta() {
  while [ "$SECONDS" -lt "$2" ]; do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.2
  done
  kill -9 "$1" 2>/dev/null
  return 124
}

echo "== $salas salas de $tanda en $tanda"
codigos=()
for ((desde = 0; desde < salas; desde += tanda)); do
  hasta=$((desde + tanda < salas ? desde + tanda : salas))
  declare -A anfitriones=() invitados=()
  # Room i's players connect from 127.1.X.Y, an address of its own.
  for ((i = desde; i < hasta; i++)); do
    "$partida" --anfitrion "$url" --ca "$dir/certificado.pem" --desde "127.1.$((i / 200)).$((i % 200 + 1))" \
      --tics 1000 --semilla $((i + 1)) >"$dir/a$i.out" 2>"$dir/a$i.err" &
    anfitriones[$i]=$!; pids+=($!)
  done
  limite=$((SECONDS + 60))
  for ((i = desde; i < hasta; i++)); do
    codigo=""
    while [ -z "$codigo" ] && [ "$SECONDS" -lt "$limite" ]; do
      codigo=$(grep -m1 "^sala: " "$dir/a$i.out" 2>/dev/null | sed 's/^sala: //')
      [ -n "$codigo" ] || sleep 0.1
    done
    [ -n "$codigo" ] || falla "la sala $i no se abrio: $(cat "$dir/a$i.out" "$dir/a$i.err")"
    codigos[$i]=$codigo
    "$partida" --unirse "$url" "$codigo" --ca "$dir/certificado.pem" --desde "127.1.$((i / 200)).$((i % 200 + 1))" \
      --semilla $((i + 1001)) >"$dir/i$i.out" 2>"$dir/i$i.err" &
    invitados[$i]=$!; pids+=($!)
  done
  limite=$((SECONDS + 120))
  for ((i = desde; i < hasta; i++)); do
    esperar_hasta "${anfitriones[$i]}" "$limite"; ea=$?
    esperar_hasta "${invitados[$i]}" "$limite"; ei=$?
    [ $ea -eq 0 ] && [ $ei -eq 0 ] ||
      falla "sala $i (${codigos[$i]}): salidas $ea $ei:"$'\n'"$(grep -v "^huella" "$dir/a$i.out" | head -4)"$'\n'"$(grep -v "^huella" "$dir/i$i.out" | head -4)"
    fa=$(grep "^huella final" "$dir/a$i.out")
    fi_=$(grep "^huella final" "$dir/i$i.out")
    [[ $fa == "huella final, tic 1000: "* ]] && [ "$fa" = "$fi_" ] || falla "sala $i: '$fa' y '$fi_'"
    diff <(grep "^huella, tic" "$dir/a$i.out" | sort -u) <(grep "^huella, tic" "$dir/i$i.out" | sort -u) >/dev/null ||
      falla "sala $i: las huellas de los dos jugadores difieren"
  done
  unset anfitriones invitados
  echo "salas $desde a $((hasta - 1)): bien ($SECONDS s)"
done

echo "== cada sala en un solo servidor"
en1=0 en2=0
for ((i = 0; i < salas; i++)); do
  n1=$(grep -c "^sala ${codigos[$i]} abierta" "$dir/sala1.out")
  n2=$(grep -c "^sala ${codigos[$i]} abierta" "$dir/sala2.out")
  [ $((n1 + n2)) -eq 1 ] || falla "la sala ${codigos[$i]} se abrio $n1 veces en el servidor 1 y $n2 en el 2"
  en1=$((en1 + n1)) en2=$((en2 + n2))
done
echo "salas por servidor: $en1 y $en2"
[ "$en1" -gt 0 ] && [ "$en2" -gt 0 ] || falla "un servidor no tuvo ninguna sala"
echo "bien: $salas salas a traves de nginx en $SECONDS s"
