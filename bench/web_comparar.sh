#!/usr/bin/env bash
# The page's CPU while a match plays, two published builds side by side
# (`scripts/web.sh --publicar DIR` of each): each served on its own port,
# measured by bench/web_cpu.mjs in a fresh headless Chromium, round after
# round, the order within a round alternating (before first, then after
# first). Prints each run (with the load average), each round's ratio
# after / before, and their summary: medians and how many rounds came in at
# or under LIMITE (0.55 unless set).
#   bench/web_comparar.sh ANTES_DIR DESPUES_DIR [RONDAS [ANCHOxALTO [movil]]]
# e.g.  bench/web_comparar.sh /tmp/antes /tmp/despues 8 390x844 movil
# Needs tests/web's npm packages (scripts/web.sh --probar installs them).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
antes=$(cd "$1" && pwd)
despues=$(cd "$2" && pwd)
rondas=${3:-8}
medida=${4:-1024x800}
movil=${5:-}
limite=${LIMITE:-0.55}
opciones=(--ancho "${medida%x*}" --alto "${medida#*x}")
[ "$movil" = movil ] && opciones+=(--movil)

servidores=()
terminar() { for s in "${servidores[@]}"; do kill "$s" 2>/dev/null || true; wait "$s" 2>/dev/null || true; done; }
trap terminar EXIT
# servir DIR: serves DIR on a free port of 127.0.0.1 and prints the port.
servir() {
  local registro
  registro=$(mktemp)
  (cd "$1" && exec python3 -u -m http.server 0 --bind 127.0.0.1 >"$registro" 2>&1) &
  servidores+=($!)
  for ((i = 0; i < 100; i++)); do
    puerto=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$registro" | head -1)
    [ -z "$puerto" ] || break
    sleep 0.1
  done
  rm -f "$registro"
  [ -n "$puerto" ] || { echo "the server for $1 did not start" >&2; exit 1; }
}
servir "$antes"; puertoAntes=$puerto
servir "$despues"; puertoDespues=$puerto
capturas=$(mktemp -d)
resultados=$(mktemp)

medir() {  # medir NOMBRE PUERTO RONDA
  local carga linea
  carga=$(cut -d' ' -f1 /proc/loadavg)
  linea=$(cd "$raiz/tests/web" && node "$raiz/bench/web_cpu.mjs" "http://127.0.0.1:$2/" "$raiz" "$capturas" "${opciones[@]}" |
    sed -n 's/^CPU_WEB //p')
  echo "$3 $1 $carga $linea" | tee -a "$resultados"
}
echo "== $medida${movil:+ (phone)}: before $antes, after $despues, $rondas rounds =="
for ((r = 1; r <= rondas; r++)); do
  if ((r % 2 == 1)); then
    medir antes "$puertoAntes" "$r"; medir despues "$puertoDespues" "$r"
  else
    medir despues "$puertoDespues" "$r"; medir antes "$puertoAntes" "$r"
  fi
done
LIMITE=$limite node -e '
  const filas = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map((l) => {
    const [ronda, quien, carga, ...json] = l.split(" ");
    return { ronda: Number(ronda), quien, carga: Number(carga), m: JSON.parse(json.join(" ")) };
  });
  const mediana = (v) => { const s = v.slice().sort((a, b) => a - b); const n = s.length;
    return n % 2 ? s[n >> 1] : (s[n / 2 - 1] + s[n / 2]) / 2; };
  const limite = Number(process.env.LIMITE);
  const razones = [];
  for (const r of [...new Set(filas.map((f) => f.ronda))]) {
    const a = filas.find((f) => f.ronda === r && f.quien === "antes");
    const d = filas.find((f) => f.ronda === r && f.quien === "despues");
    const razon = d.m.cpuNavegador / a.m.cpuNavegador;
    razones.push(razon);
    console.log(`round ${r}: before ${(a.m.cpuNavegador * 100).toFixed(1)} %, after ${(d.m.cpuNavegador * 100).toFixed(1)} %,` +
      ` ratio ${razon.toFixed(2)} (load ${a.carga}, ${d.carga}); animation frames/s ${a.m.cuadrosAnimacion}, ${d.m.cuadrosAnimacion};` +
      ` game frames/s (median) ${mediana(a.m.fps)}, ${mediana(d.m.fps)}`);
  }
  const cpu = (q) => filas.filter((f) => f.quien === q).map((f) => f.m.cpuNavegador * 100);
  console.log(`median CPU: before ${mediana(cpu("antes")).toFixed(1)} %, after ${mediana(cpu("despues")).toFixed(1)} %;` +
    ` median ratio ${mediana(razones).toFixed(2)}; rounds at or under ${limite}: ${razones.filter((x) => x <= limite).length} of ${razones.length};` +
    ` load ${Math.min(...filas.map((f) => f.carga))} to ${Math.max(...filas.map((f) => f.carga))}`);
' "$resultados"
rm -rf "$capturas" "$resultados"
