# Sourced by the terminal tests, after they set `name`: a private tmux
# server and a scratch directory, both gone at exit, and bounded polling of
# a pane (never a sleep that waits for the program).
server="kestrel-$name-$$"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-$name-XXXXXX")
tm() { tmux -L "$server" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# One server for all the sessions of a test, one after another: it outlives
# each of them, so a new session never meets a server that is shutting down.
tm -f /dev/null start-server \; set -g exit-empty off

# pane_poll shows|gone PANE TEXT: wait, about 20 seconds at most, until the
# pane shows the fixed text (or no longer shows it); 1 when it never does.
pane_poll() {
    tries=0
    while [ $tries -lt 400 ]; do
        if tm capture-pane -p -t "$2" 2>/dev/null | grep -qF -- "$3"; then
            [ "$1" = shows ] && return 0
        else
            [ "$1" = gone ] && return 0
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    return 1
}
