#!/bin/sh
# kestrel on terminals that lack what its screen needs. A terminal smaller
# than 80x25 shows, on what is visible, one line saying it must be at least
# 80x25 until it is resized, and then the screen as usual. A terminal
# without an alternate screen (TERM=linux) is cleared at Quit, so the
# prompt comes back on a clean screen.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=small
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

notice="The terminal must be at least 80x25."
desktop="Internal Applications  Exit"

# resize COLUMNS ROWS: the current pane's window to that size.
resize() { tm resize-window -t "$pane" -x "$1" -y "$2"; }

# notice_on ROW [WHY]: wait until the notice shows on that row of the pane.
row_has_notice() { row "$1" | grep -qF "$notice"; }
notice_on() {
    poll row_has_notice "$1" || fail "the notice never showed on row $1${2:+ ($2)}"
}

# quit: Exit, Quit with the keys, and the status printed after it.
quit() {
    keys e
    wait_for "│ Quit │" "the Exit menu"
    keys Enter
    wait_for "STATUS=0" "the shell's end"
}

for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    open_pane "$session" "cd '$work' && env TERM=$term KESTREL_DRIVES='C=$work' '$program'; \
        echo STATUS=\$?; exec sleep 600" 70 20
    notice_on 19 "the last row of a 70x20 terminal"
    [ "$(row_of "$desktop")" = 1 ] || fail "the screen's top-left part is not shown"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows with the notice"

    resize 80 25
    wait_gone "$notice" "the screen drawn as usual at 80x25"
    [ "$(row_of "$desktop")" = 1 ] || fail "the desktop is not drawn at 80x25"
    keys i
    wait_for "│ File Manager │" "the applications menu at 80x25"
    keys Escape
    wait_gone "│ File Manager │" "the menu closed"

    # One row short, the notice takes the last row; narrower but taller,
    # the row below the screen.
    resize 80 24
    notice_on 23 "the last row of an 80x24 terminal"
    resize 60 30
    notice_on 25 "below the screen on a 60x30 terminal"
    [ "$(screen | grep -cF "$notice")" = 1 ] || fail "the notice shows more than once"
    resize 100 30
    wait_gone "$notice" "the screen drawn as usual at 100x30"
    quit
done

# No alternate screen: what was on the terminal before the start is gone
# as the display took it, and at Quit the display goes too.
open_pane linux "printf 'BEFORE-START\n'; env TERM=linux KESTREL_DRIVES='C=$work' '$program'; \
    echo STATUS=\$?; exec sleep 600"
wait_for "$desktop" "the desktop under TERM=linux"
quit
[ "$(screen | grep -c .)" = 1 ] && [ "$(row 0)" = STATUS=0 ] ||
    fail "the screen was not cleared at Quit"
[ "$(flag cursor_flag)" = 1 ] || fail "the cursor is not shown after Quit"
passed "PASS"
