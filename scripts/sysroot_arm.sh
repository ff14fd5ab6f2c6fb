#!/usr/bin/env bash
# The ARM sysroot of the handheld build (scripts/arm.sh), made once: Debian's
# armel SDL, SDL_mixer, C++ runtime and GoogleTest with everything they need
# at run time, unpacked into SYSROOT, which is marked done (SYSROOT/.hecho)
# only when every step worked. Does nothing when it is marked already.
#   scripts/sysroot_arm.sh SYSROOT     (an absolute path)
set -euo pipefail
[ $# -eq 1 ] && [ "${1#/}" != "$1" ] || { echo "uso: $0 SYSROOT (una ruta absoluta)" >&2; exit 2; }
sysroot=$1

# A private apt instance (its own state,
# lists and cache, architecture armel, an empty dpkg status) only downloads;
# dpkg-deb unpacks. The host's dpkg and package lists are not touched. The
# cross compiler has its own C library headers, so libc6-dev is left out.
# Run as root, apt downloads as its own unprivileged user (_apt) where the
# system has one: the instance lives in a folder of /tmp that user can reach
# (the build folder may be under a private home), and the folders it
# downloads into are that user's.
ejecucion=(libsdl1.2debian libsdl-mixer1.2 libstdc++6)
desarrollo=(libsdl1.2-dev libsdl-mixer1.2-dev libgtest-dev)
if [ ! -f "$sysroot/.hecho" ]; then
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  apt_dir=$(mktemp -d /tmp/tumbleon-apt-armel-XXXXXX)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir"/{lists/partial,archivos/partial,partes,preferencias,descargas}
  : >"$apt_dir/status"
  usuario=root
  if [ "$(id -u)" -eq 0 ] && id -u _apt >/dev/null 2>&1; then
    usuario=_apt
    chmod 755 "$apt_dir"
    chown _apt "$apt_dir"/{lists/partial,archivos/partial,descargas}
  fi
  cat >"$apt_dir/apt.conf" <<CONF
APT::Architecture "armel";
APT::Architectures { "armel"; };
APT::Install-Recommends "false";
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir";
Dir::Cache::Archives "$apt_dir/archivos";
Dir::Etc::Parts "$apt_dir/partes";
Dir::Etc::PreferencesParts "$apt_dir/preferencias";
Debug::NoLocking "true";
APT::Sandbox::User "$usuario";
CONF
  export APT_CONFIG=$apt_dir/apt.conf
  echo "ARM sysroot: downloading Debian's armel packages"
  # apt falls back to root, with a warning, where its user cannot write: a
  # fault of this script, so it stops.
  avisos=$apt_dir/avisos.txt
  : >"$avisos"
  # Each step on its own: a failed one stops the script with apt's messages.
  # (Grouped on the left of ||, set -e would not apply inside the group, and
  # a failed step followed by one that works would pass unseen.)
  paso() {
    if ! "$@" >/dev/null 2>>"$avisos"; then
      cat "$avisos" >&2
      echo "ARM sysroot: failed: $*" >&2
      exit 1
    fi
  }
  paso apt-get update -q
  paso apt-get install -y -q -d "${ejecucion[@]}"
  paso env -C "$apt_dir/descargas" apt-get download -q "${desarrollo[@]}"
  cat "$avisos" >&2
  if grep -q unsandboxed "$avisos"; then
    echo "ARM sysroot: apt could not download as $usuario" >&2
    exit 1
  fi
  # Every package asked for came (a step may end well and bring less).
  for p in "${ejecucion[@]}" "${desarrollo[@]}"; do
    if ! compgen -G "$apt_dir/archivos/${p}_*.deb" >/dev/null &&
      ! compgen -G "$apt_dir/descargas/${p}_*.deb" >/dev/null; then
      echo "ARM sysroot: apt did not download $p" >&2
      exit 1
    fi
  done
  n=0
  for deb in "$apt_dir"/archivos/*.deb "$apt_dir"/descargas/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
    n=$((n + 1))
  done
  unset APT_CONFIG
  rm -rf "$apt_dir"
  trap - EXIT
  echo "ARM sysroot: $n packages, $(du -sh "$sysroot" | cut -f1) in $sysroot"
  touch "$sysroot/.hecho"
fi

