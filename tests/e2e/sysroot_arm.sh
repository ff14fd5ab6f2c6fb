#!/usr/bin/env bash
# The ARM sysroot (scripts/sysroot_arm.sh) is marked done only when every
# step of its download worked: a failed apt step, or a package that did not
# come, stops the script with a message and leaves no mark, so the next run
# makes it again. apt-get and dpkg-deb are stand-ins (no network, no real
# packages) that fail where a case says.
#   sysroot_arm.sh CARPETA_FUENTES
set -uo pipefail
fuentes=$1

trabajo=$(mktemp -d /tmp/tumbleon-sysroot-XXXXXX)
trap 'rm -rf "$trabajo"' EXIT
fallo=0
falla() { echo "FAIL: $*"; fallo=1; }

# apt-get: each package is downloaded as an empty .deb where apt puts it
# (install -d: the archive folder of APT_CONFIG; download: here), but for
# those named in FALSA_FALTA; the step named by FALSA_FALLA fails half way,
# after its first package.
mkdir -p "$trabajo/falsos"
cat >"$trabajo/falsos/apt-get" <<'FALSO'
#!/usr/bin/env bash
paso="" paquetes=()
for a in "$@"; do
  case $a in -*) ;; *) if [ -z "$paso" ]; then paso=$a; else paquetes+=("$a"); fi ;; esac
done
case $paso in
  install) destino=$(sed -n 's/^Dir::Cache::Archives "\(.*\)";$/\1/p' "$APT_CONFIG") ;;
  download) destino=. ;;
  *) destino="" ;;
esac
for p in "${paquetes[@]}"; do
  case " ${FALSA_FALTA:-} " in *" $p "*) continue ;; esac
  : >"$destino/${p}_1.0_armel.deb"
  [ "$paso" = "${FALSA_FALLA:-}" ] && break
done
if [ "$paso" = "${FALSA_FALLA:-}" ]; then
  echo "E: $paso failed (stand-in)" >&2
  exit 100
fi
exit 0
FALSO
# dpkg-deb -x DEB DIR: leaves the package's name in DIR.
cat >"$trabajo/falsos/dpkg-deb" <<'FALSO'
#!/usr/bin/env bash
[ "$1" = -x ] && [ -f "$2" ] || exit 2
mkdir -p "$3/paquetes" && : >"$3/paquetes/$(basename "$2")"
FALSO
chmod +x "$trabajo/falsos/apt-get" "$trabajo/falsos/dpkg-deb"

# Case: the failing step, the missing package, whether the sysroot is marked
# done already, what must happen (hecho: marked with the six packages in it;
# falla: status not 0, no mark) and what standard error must say.
while IFS='|' read -r nombre falla_en falta ya esperado dice; do
  sysroot="$trabajo/$nombre/sysroot"
  mkdir -p "$sysroot"
  [ "$ya" = si ] && : >"$sysroot/.hecho"
  PATH="$trabajo/falsos:$PATH" FALSA_FALLA=$falla_en FALSA_FALTA=$falta \
    "$fuentes/scripts/sysroot_arm.sh" "$sysroot" >"$trabajo/$nombre.salida" 2>"$trabajo/$nombre.errores"
  estado=$?
  case $esperado in
    hecho)
      [ "$estado" -eq 0 ] && [ -f "$sysroot/.hecho" ] ||
        falla "$nombre: status $estado, marked: $([ -f "$sysroot/.hecho" ] && echo yes || echo no)"
      [ "$ya" = si ] || [ "$(ls "$sysroot/paquetes" 2>/dev/null | wc -l)" -eq 6 ] ||
        falla "$nombre: not the six packages: $(ls "$sysroot/paquetes" 2>/dev/null | tr '\n' ' ')"
      ;;
    falla)
      [ "$estado" -ne 0 ] || falla "$nombre: status 0"
      [ ! -e "$sysroot/.hecho" ] || falla "$nombre: a partial sysroot marked done"
      ;;
  esac
  [ -z "$dice" ] || grep -qF -- "$dice" "$trabajo/$nombre.errores" ||
    falla "$nombre: standard error does not say '$dice': $(cat "$trabajo/$nombre.errores")"
done <<'CASOS'
todo_bien|||no|hecho|
ya_hecho|update||si|hecho|
falla_update|update||no|falla|E: update failed (stand-in)
falla_install|install||no|falla|E: install failed (stand-in)
falla_download|download||no|falla|E: download failed (stand-in)
falta_uno||libstdc++6|no|falla|libstdc++6
falta_uno_de_desarrollo||libgtest-dev|no|falla|libgtest-dev
CASOS

[ "$fallo" -eq 0 ] || exit 1
echo "PASS"
