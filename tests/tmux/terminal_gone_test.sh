#!/bin/sh
# eventview losing its terminal, in a private tmux server: killed by a
# hang-up, and reading from a terminal that goes away (end of input), it
# leaves the user's screen as it was: normal screen, mouse reports off,
# cursor shown, terminal modes as before.
# Argument: the build directory.
set -u
build=$1
bin="$build/eventview"
name=gone
. "$(dirname "$0")/common.sh"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

screen() { tm capture-pane -p -t "$1"; }
flag() { tm display-message -p -t "$1" "#{$2}"; }

wait_for() { pane_poll shows "$1" "$2"; }

# Run eventview in a new session, input from the given terminal ("" for the
# session's own), the terminal modes of its input saved around the run.
start() {
    session=$1
    input=${2:-/dev/tty}
    tm new-session -d -s "$session" -x 100 -y 30 \
        "stty -g <'$input' >'$work/$session.before'; echo READY; read go; \
         env TERM=tmux-256color '$bin' <'$input' 2>'$work/$session.err'; \
         echo EXIT=\$?; stty -g <'$input' >'$work/$session.after' 2>/dev/null; exec sleep 600"
    wait_for "$session" READY || { fail "$session: the pane never started"; return 1; }
    tm send-keys -t "$session" Enter
    wait_for "$session" "eventview: keys and mouse" || {
        fail "$session: the test card never showed"
        return 1
    }
    [ "$(flag "$session" mouse_any_flag)" = 1 ] || fail "$session: mouse reports never on"
}

# The screen of the session is the user's again, with the exit status given.
given_back() {
    session=$1
    wait_for "$session" "EXIT=" || { fail "$session: eventview did not end"; return; }
    screen "$session" | grep -qF "EXIT=$2" ||
        fail "$session: $(screen "$session" | grep EXIT=), not EXIT=$2"
    [ "$(flag "$session" alternate_on)" = 0 ] || fail "$session: still on the alternate screen"
    [ "$(flag "$session" mouse_any_flag)" = 0 ] || fail "$session: any-motion mouse mode left on"
    [ "$(flag "$session" mouse_sgr_flag)" = 0 ] || fail "$session: SGR mouse mode left on"
    [ "$(flag "$session" cursor_flag)" = 1 ] || fail "$session: cursor left hidden"
    screen "$session" | grep -qF READY || fail "$session: the normal screen did not come back"
    if [ -s "$work/$session.err" ]; then
        fail "$session: eventview wrote to stderr:"
        cat "$work/$session.err"
    fi
}

[ -x "$bin" ] || { echo "no $bin"; exit 1; }

# A hang-up: the program dies of it, after restoring the terminal.
if start hangup; then
    kill -HUP "$(pgrep -P "$(flag hangup pane_pid)")"
    given_back hangup 129
    cmp -s "$work/hangup.before" "$work/hangup.after" ||
        fail "hangup: terminal modes not restored"
fi

# End of input: the keys come from another terminal, which goes away; the
# program ends as a quit would, leaving the screen it drew on as it was.
tm new-session -d -s keys -x 80 -y 5 "exec sleep 600"
keys_tty=$(flag keys pane_tty)
if start ended "$keys_tty"; then
    tm send-keys -t keys a
    wait_for ended "key ascii=61 scan=1E" || fail "ended: no key from the other terminal"
    tm kill-session -t keys
    given_back ended 0
fi

if [ $failures -ne 0 ]; then
    for session in hangup ended; do
        echo "--- last screen of $session"
        screen "$session" 2>/dev/null
    done
    exit 1
fi
echo "terminal gone: all checks passed"
