# Sourced by the bench scripts: a private X server on a display nobody uses.
# Needs $tmp (a scratch folder); sets xvfb_pid and DISPLAY.

# libre N: display N has neither a lock file in /tmp nor a listening socket
# (abstract ones included: another X server whose /tmp is not this one's
# still owns its number here).
libre() {
    [[ ! -e /tmp/.X$1-lock && ! -e /tmp/.X11-unix/X$1 ]] && ! grep -q "/tmp/.X11-unix/X$1\$" /proc/net/unix
}

# arrancar_x WxHxDEPTH: starts the server and waits until it answers; exits
# the script with a message when none starts.
arrancar_x() {
    for n in $(seq $((100 + RANDOM % 400)) 600); do
        libre "$n" || continue
        # -noreset: the readiness probe below must not make it reset (and
        # refuse connections for a moment) when it disconnects.
        Xvfb ":$n" -screen 0 "$1" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    echo "$(basename "$0"): Xvfb no arrancó" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
}
