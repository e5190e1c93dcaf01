#!/bin/sh
# A stop signal from outside (kill -TSTP) under an interactive shell: the
# shell's prompt comes back on the normal screen with mouse reporting off
# and the cursor shown; after fg the program repaints at once, with its
# cursor, and takes keys without waiting for Enter. On each terminal type.
# Argument: the build directory.
set -u
build=${1:?usage: stop_continue_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }
command -v bash >/dev/null || { echo "no bash"; exit 1; }

name=stop
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

modes='#{alternate_on} #{mouse_any_flag}#{mouse_sgr_flag} #{cursor_flag}'

for term in $terms; do
    open_pane "$term" "env PS1='SHELL-PROMPT\$ ' bash --norc --noprofile -i" || exit 1
    wait_for "SHELL-PROMPT$" "the shell's prompt"
    keys -l "TERM=$term LANG=C.UTF-8 '$demo'"
    keys Enter
    wait_for "ready" "the demo's start"
    keys d i
    wait_for "Type a line" "the input dialog"
    keys -l "kept"
    expect_state "$modes #{cursor_x} #{cursor_y}" "1 11 1 26 10" "the entry's cursor before the stop"
    pid=$(pgrep -P "$(flag pane_pid)")
    [ -n "$pid" ] || fail "no demo process under the shell"

    kill -TSTP "$pid"
    wait_for "Stopped" "the shell's report of the stop"
    expect_state "$modes" "0 00 1" "the shell's prompt after the stop"
    screen | grep -qF "Type a line" &&
        fail "the prompt is on the program's screen"

    keys -l "fg"
    keys Enter
    wait_for "Type a line" "the dialog repainted after fg"
    expect_state "$modes #{cursor_x} #{cursor_y}" "1 11 1 26 10" "the entry's cursor after fg"
    # Keys go to the program at once: no Enter is needed for them.
    keys -l "+on"
    expect_state '#{cursor_x}' 29 "typing after fg"
    keys Tab Tab Enter
    wait_for "input: kept+on" "the dialog's result after fg"
    keys e q
    expect_state "$modes" "0 00 1" "the terminal after Quit"
    keys -l 'echo "DEMO-EXIT=$?"'
    keys Enter
    wait_for "DEMO-EXIT=0" "the demo's exit status"
    tm kill-session -t "$pane"
done
passed "stop and continue: the shell gets the terminal back, fg takes it again"
