#!/bin/sh
# The hardware cursor in quartz-demo's input dialog, on each terminal type
# the console knows: hidden on the desktop, shown at the entry's insertion
# point in overwrite mode (the block, at start) and after Insert (the
# underline), and back again after a second Insert.
# Argument: the build directory.
set -u
build=${1:?usage: cursor_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=cursor
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"
keep_going=yes

for term in $terms; do
    open_pane "$term" "env TERM=$term LANG=C.UTF-8 '$demo'" || exit 1
    wait_for "ready" "the demo's start" || continue
    expect_state '#{cursor_flag}' 0 "the cursor on the desktop"
    # The dialog is centred on the 80 x 25 screen; its entry starts at
    # column 22 of row 10.
    keys d i
    wait_for "Type a line" "the input dialog" || continue
    expect_cursor 22 10 "an empty entry in overwrite mode"
    keys -l "abc"
    expect_cursor 25 10 "after typing in overwrite mode"
    keys IC
    keys -l "d"
    expect_cursor 26 10 "in insert mode"
    keys Left IC
    expect_cursor 25 10 "back in overwrite mode"
    keys Escape
    wait_for "input: cancelled" "Escape closes the dialog"
    tm kill-session -t "$pane"
done

passed "cursor: shown at the entry in both modes on every terminal type"
