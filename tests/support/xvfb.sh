# Sourced by the script tests that need a screen. zorbatin_start_xvfb WORK starts a private X
# server on a free display, keeps its pid in xvfb_pid for the caller's clean-up and exports
# DISPLAY; it calls the caller's fail when the server does not start.
zorbatin_start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
}
