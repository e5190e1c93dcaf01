#!/bin/sh
# The kestrel desktop as a user drives it, under three terminal types: the
# menus open with the mouse and with keys, Run takes a typed command line
# that writes a file on disk, the screen comes back after the key, and Quit
# ends the program with status 0 and the terminal given back.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=desktop
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    place=$work/$session
    mkdir "$place"
    open_pane "$session" "cd '$place' && env TERM=$term KESTREL_DRIVES='C=$place' COMSPEC= '$program'; \
        echo STATUS=\$?; exec sleep 600"
    wait_for "Internal Applications  Exit" "the desktop"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows on the desktop"
    [ "$(flag mouse_sgr_flag)" = 1 ] || fail "no mouse reporting on the desktop"

    # Run, chosen with the mouse: the title on row 1, then the item.
    click 3 1
    wait_for "│ Run          │" "the applications menu"
    click 3 4
    wait_for "Command to Run:" "the command prompt"
    keys -l 'echo typed here > made.txt; echo DONE-$((6*7))'
    wait_for 'made.txt; echo DONE-$((6*7))' "the typed command line"
    # The cursor stands in the entry (from column 22) after the text it shows.
    entry_row=$(row_of 'DONE-$((6*7))')
    shown=$(row "$entry_row" | sed 's/^ *│ //; s/ *│ *$//')
    [ "$(flag cursor_flag)" = 1 ] || fail "no cursor in the command entry"
    [ "$(flag cursor_y) $(flag cursor_x)" = "$entry_row $((22 + ${#shown}))" ] ||
        fail "the cursor is not after the typed text ('$shown')"
    keys Tab Tab Enter
    wait_for "Press any key to return to the RARIRODA." "the key prompt after the command"
    wait_for "DONE-42" "the command's output"
    [ "$(cat "$place/made.txt" 2>/dev/null)" = "typed here" ] || fail "the command wrote no file"
    keys x
    wait_for "Internal Applications  Exit" "the desktop after the command"
    wait_gone "DONE-42" "the desktop after the command"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows after the command"

    # Run cancelled with Escape runs nothing and takes the cursor away.
    keys i Down Enter
    wait_for "Command to Run:" "the command prompt from the keys"
    keys -l "touch cancelled.txt"
    wait_for "touch cancelled.txt" "the typed command line"
    keys Escape
    wait_gone "Command to Run:" "the prompt closed by Escape"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor stayed after Escape"
    [ -e "$place/cancelled.txt" ] && fail "a cancelled command ran"

    # The keys open the menus as well; Escape closes them.
    keys i
    wait_for "│ File Manager │" "the applications menu from its letter"
    keys Escape
    wait_gone "│ File Manager │" "the menu closed by Escape"

    # Quit with the mouse.
    click 26 1
    wait_for "│ Quit │" "the Exit menu"
    click 27 3
    wait_for "STATUS=0" "the end after Quit"
    [ "$(flag alternate_on) $(flag mouse_any_flag) $(flag mouse_sgr_flag) $(flag cursor_flag)" = \
        "0 0 0 1" ] || fail "the terminal was not given back"
    screen | grep -qF "Internal Applications" &&
        fail "the desktop stayed on the screen"
done
passed "PASS"
