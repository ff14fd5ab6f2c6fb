# Sourced by the tests and benchmarks that need a real X server: a private
# Xvfb on a display nobody uses. Runs go in parallel, so a display is ours
# only once its lock file names our server.
#
#   arrancar_x WxHxDEPTH LOG   starts the server (its output to LOG), waits
#                              until it answers, sets xvfb_pid and exports
#                              DISPLAY; returns 1, with LOG on standard
#                              error, when no server starts.
#   parar_x                    stops it; nothing when none runs.
#
# Needs Xvfb and xdpyinfo (Debian packages xvfb and x11-utils).

xvfb_pid=""

# display_libre N: display N has neither a lock file in /tmp nor a listening
# socket (abstract ones included: another X server whose /tmp is not this
# one's still owns its number here).
display_libre() {
  [[ ! -e /tmp/.X$1-lock && ! -e /tmp/.X11-unix/X$1 ]] &&
    ! grep -q "/tmp/.X11-unix/X$1\$" /proc/net/unix
}

arrancar_x() {
  local geometria=$1 registro=$2 n i
  for ((n = 100 + RANDOM % 400; n < 600; n++)); do
    display_libre "$n" || continue
    # -noreset: the readiness probe below must not make it reset (and
    # refuse connections for a moment) when it disconnects.
    Xvfb ":$n" -screen 0 "$geometria" -nolisten tcp -noreset >"$registro" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 50; i++)); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if [[ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" == "$xvfb_pid" ]] &&
        xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    parar_x
  done
  echo "Xvfb did not start:" >&2
  cat "$registro" >&2
  return 1
}

parar_x() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
