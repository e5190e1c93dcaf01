#!/bin/sh
# Drives quartz-demo in a private tmux server with real keys through each
# dialog and checks the result line the demo writes for it.
set -u
build=${1:?usage: quartz_demo_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo
. "$(dirname "$0")/common.sh"

errors=$work/errors
open_pane demo "LANG=C.UTF-8 '$demo' 2>'$errors'" || exit 1
wait_for "ready"

# Opens the Dialogs drop-down and chooses an item by its letter; waits for
# the text the dialog shows.
dialog() {
    keys d
    wait_for "Pop-up"
    keys "$1"
    wait_for "$2"
}

# Every step changes the result line, so each check sees a new result.
dialog i "Type a line"; keys -l "hello demo"; keys Tab Tab Enter
wait_for "input: hello demo"
# A text longer than the entry (and than sixty columns) comes back whole.
long="a line of text much longer than the thirty-five columns of the entry"
dialog i "Type a line"; keys -l "$long"; keys Tab Tab Enter
wait_for "input: $long"
dialog i "Type a line"; keys -l "dropped"; keys Tab Enter # Cancel
wait_for "input: cancelled"
dialog m "ten rows"; keys Enter # Ok has the focus
wait_for "message: 253"
dialog i "Type a line"; keys -l "gone"; keys Escape
wait_for "input: cancelled"
dialog m "ten rows"; keys Tab Enter # Cancel
wait_for "message: 252"
dialog i "Type a line"; keys Tab Tab Enter # Ok with an empty entry
wait_for "input: cancelled"
dialog m "ten rows"; keys Escape
wait_for "message: 254"
dialog p "Checked"; keys Enter # the first item
wait_for "popup: 253"
dialog p "Checked"; keys Escape
wait_for "popup: 254"

# The controls window opens and closes with Escape.
keys c; wait_for "Show controls"; keys Enter; wait_for "Check me"; keys Escape
wait_for "controls: 254"

# Quit ends the program and the session with it.
quit_demo "$errors"
passed "quartz-demo: every dialog reported its result"
