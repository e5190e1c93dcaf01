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
. "$(dirname "$0")/pane_state.sh"
keep_going=yes

# Run eventview in a new session, the current pane, input from the given
# terminal ("" for the session's own), the terminal modes of its input saved
# around the run.
start() {
    session=$1
    input=${2:-/dev/tty}
    open_pane "$session" "stty -g <'$input' >'$work/$session.before'; echo READY; read go; \
        env TERM=tmux-256color '$bin' <'$input' 2>'$work/$session.err'; \
        echo EXIT=\$?; stty -g <'$input' >'$work/$session.after' 2>/dev/null; exec sleep 600" 100 30
    wait_for READY "$session: the pane's start" || return 1
    keys Enter
    wait_for "eventview: keys and mouse" "$session: the test card" || return 1
    [ "$(flag mouse_any_flag)" = 1 ] || fail "$session: mouse reports never on"
}

# The screen of the session is the user's again, with the exit status given.
given_back() {
    session=$1
    pane=$session
    wait_for "EXIT=" "$session: the end of eventview" || return
    screen | grep -qF "EXIT=$2" ||
        fail "$session: $(screen | grep EXIT=), not EXIT=$2"
    [ "$(flag alternate_on)" = 0 ] || fail "$session: still on the alternate screen"
    [ "$(flag mouse_any_flag)" = 0 ] || fail "$session: any-motion mouse mode left on"
    [ "$(flag mouse_sgr_flag)" = 0 ] || fail "$session: SGR mouse mode left on"
    [ "$(flag cursor_flag)" = 1 ] || fail "$session: cursor left hidden"
    screen | grep -qF READY || fail "$session: the normal screen did not come back"
    no_diagnostics "$work/$session.err" "$session: eventview"
}

[ -x "$bin" ] || { echo "no $bin"; exit 1; }

# A hang-up: the program dies of it, after restoring the terminal.
if start hangup; then
    kill -HUP "$(pgrep -P "$(flag pane_pid)")"
    given_back hangup 129
    cmp -s "$work/hangup.before" "$work/hangup.after" ||
        fail "hangup: terminal modes not restored"
fi

# End of input: the keys come from another terminal, which goes away; the
# program ends as a quit would, leaving the screen it drew on as it was.
tm new-session -d -s keys -x 80 -y 5 "exec sleep 600"
keys_tty=$(pane_state keys '#{pane_tty}')
if start ended "$keys_tty"; then
    tm send-keys -t keys a
    wait_for "key ascii=61 scan=1E" "ended: a key from the other terminal"
    tm kill-session -t keys
    given_back ended 0
fi

passed "terminal gone: all checks passed"
