# Sourced by the terminal tests, after they set `name`: a private tmux
# server and a scratch directory, both gone at exit, bounded polling (never
# a sleep that waits for the program), and the helpers a test drives its
# panes with.
#
# Conventions of every helper here and in pane_state.sh:
# - Those without a PANE argument act on the current pane, `$pane`, the
#   session the test works on; open_pane sets it, a test may set it itself.
# - A cell is COLUMN ROW counted from 0 at the top left, as tmux counts the
#   cursor (#{cursor_x} #{cursor_y}); `row 0` is the pane's first line.
# - A failure is reported by `fail`; a check that waits says why in its
#   last, optional argument, which the message shows in parentheses.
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

# The terminal types a user is likely to have: a test of what the console
# writes runs under each of them.
terms="tmux-256color screen-256color xterm-256color"
pane=""
failures=0

# poll_up_to TRIES COMMAND...: run the command every 50 ms until it
# succeeds, TRIES times at most; 1 when it never does.
poll_up_to() {
    poll_tries=$1
    shift
    until "$@"; do
        poll_tries=$((poll_tries - 1))
        [ $poll_tries -gt 0 ] || return 1
        sleep 0.05
    done
}

# poll COMMAND...: the same for about 20 seconds at most.
poll() { poll_up_to 400 "$@"; }

# pane_has PANE TEXT: the pane shows the fixed text now; pane_lacks: not.
pane_has() { tm capture-pane -p -t "$1" 2>/dev/null | grep -qF -- "$2"; }
pane_lacks() { ! pane_has "$@"; }

# pane_poll shows|gone PANE TEXT: wait, about 20 seconds at most, until the
# pane shows the fixed text (or no longer shows it); 1 when it never does.
pane_poll() {
    case $1 in
    shows) poll pane_has "$2" "$3" ;;
    gone) poll pane_lacks "$2" "$3" ;;
    *) return 2 ;;
    esac
}

# fail MESSAGE [DETAIL]: a failed check, said with the terminal type under
# test (`$term`, when set), then the detail when one is given, else the
# current pane's screen. The test ends with status 1 at once, unless it set
# `keep_going=yes` to report every failed check: then the failure is
# counted and `passed` ends the test.
fail() {
    echo "FAIL${term:+ ($term)}: $1"
    if [ $# -gt 1 ]; then
        printf '%s\n' "$2"
    elif [ -n "$pane" ]; then
        echo "---- pane $pane ----"
        screen
    fi
    failures=$((failures + 1))
    [ "${keep_going:-}" = yes ] || exit 1
}

# passed MESSAGE: the end of a test: the message and status 0 when every
# check held, status 1 when any failed.
passed() {
    [ $failures -eq 0 ] || exit 1
    echo "$1"
    exit 0
}

# open_pane NAME COMMAND [COLUMNS ROWS]: a new session running the command
# in a pane of that size (80 by 25 unless given), made the current pane.
open_pane() {
    pane=$1
    tm new-session -d -s "$1" -x "${3:-80}" -y "${4:-25}" "$2"
}

# screen: the current pane's text; row ROW: one line of it.
screen() { tm capture-pane -p -t "$pane" 2>/dev/null; }
row() { screen | sed -n "$(($1 + 1))p"; }

# keys ARG...: tmux's send-keys to the current pane (key names, or -l for
# literal text, or -H for bytes in hex).
keys() { tm send-keys -t "$pane" "$@"; }

# send_bytes FORMAT [ARG...]: printf's output as raw bytes on the input of
# the current pane, as a terminal sends them.
send_bytes() {
    # shellcheck disable=SC2046,SC2059
    keys -H $(printf "$@" | od -An -tx1)
}

# wait_for TEXT [WHY], wait_gone TEXT [WHY]: wait, about 20 seconds at most,
# until the current pane shows the fixed text (or no longer shows it); a
# failure when it never does, then status 1.
wait_for() {
    pane_poll shows "$pane" "$1" && return 0
    fail "the screen never showed: $1${2:+ ($2)}"
    return 1
}
wait_gone() {
    pane_poll gone "$pane" "$1" && return 0
    fail "the screen kept showing: $1${2:+ ($2)}"
    return 1
}

# wait_ended PROGRAM: wait, about 10 seconds at most, until the current
# pane's session is gone, the program having quit and the session with it;
# a failure when it stays, then status 1.
session_gone() { ! tm has-session -t "$1" 2>/dev/null; }
wait_ended() {
    poll_up_to 200 session_gone "$pane" && return 0
    fail "$1 did not end after Quit"
    return 1
}

# quit_demo ERRORS: quartz-demo in the current pane quit from its Exit menu
# with the keys; its session ends, and its diagnostics file stays empty.
quit_demo() {
    keys e
    wait_for "Quit" "the Exit menu" || return 1
    keys q
    wait_ended quartz-demo
    no_diagnostics "$1" quartz-demo
}

# no_diagnostics FILE WHO: a failure, showing what was written, when the
# program's diagnostics file (its standard error) is not empty.
no_diagnostics() {
    [ -s "$1" ] || return 0
    fail "$2 wrote diagnostics:" "$(cat "$1")"
}
