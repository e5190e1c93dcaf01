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
failures=0

fail() {
    echo "FAIL ($term): $1"
    tm capture-pane -p -t "$term" 2>/dev/null
    failures=$((failures + 1))
}

# expect_cursor SHOWN COLUMN ROW WHAT: the cursor's flag and place (0-based).
expect_cursor() {
    state_poll "$term" '#{cursor_flag} #{cursor_x} #{cursor_y}' "$1 $2 $3" ||
        fail "$4: the cursor is '$(pane_state "$term" '#{cursor_flag} #{cursor_x} #{cursor_y}')', not '$1 $2 $3' (shown, column, row)"
}

for term in tmux-256color screen-256color xterm-256color; do
    tm new-session -d -s "$term" -x 80 -y 25 \
        "env TERM=$term LANG=C.UTF-8 '$demo'" || exit 1
    pane_poll shows "$term" "ready" || { fail "the demo never started"; continue; }
    state_poll "$term" '#{cursor_flag}' 0 || fail "the cursor shows on the desktop"
    # The dialog is centred on the 80 x 25 screen; its entry starts at
    # column 22 of row 10.
    tm send-keys -t "$term" d i
    pane_poll shows "$term" "Type a line" || { fail "no input dialog"; continue; }
    expect_cursor 1 22 10 "an empty entry in overwrite mode"
    tm send-keys -t "$term" -l "abc"
    expect_cursor 1 25 10 "after typing in overwrite mode"
    tm send-keys -t "$term" IC
    tm send-keys -t "$term" -l "d"
    expect_cursor 1 26 10 "in insert mode"
    tm send-keys -t "$term" Left IC
    expect_cursor 1 25 10 "back in overwrite mode"
    tm send-keys -t "$term" Escape
    pane_poll shows "$term" "input: cancelled" || fail "Escape did not close the dialog"
    tm kill-session -t "$term"
done

[ $failures -eq 0 ] || exit 1
echo "cursor: shown at the entry in both modes on every terminal type"
