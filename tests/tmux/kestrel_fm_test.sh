#!/bin/sh
# The file manager as a user drives it, under three terminal types: shown
# from the desktop menu and made active with F6, its lists worked with the
# mouse and the keys (one click on an entry only chooses it), a file copied on one drive and pasted on another
# (checked on disk), a command run from the desktop that writes a file
# where the file manager left the user, and Quit giving the terminal back.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=fm
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    c=$work/$session/c
    d=$work/$session/d
    mkdir -p "$c/SRC" "$d"
    printf 'payload of every kind: \001\377\n' >"$c/SRC/DATA.TXT"
    open_pane "$session" "cd '$c' && env TERM=$term KESTREL_DRIVES='C=$c;D=$d' COMSPEC= '$program'; \
        echo STATUS=\$?; exec sleep 600"
    wait_for "Internal Applications  Exit" "the desktop"

    # Internal Applications, File Manager: shown over the desktop.
    keys i
    wait_for "│ File Manager │" "the applications menu"
    keys Enter
    wait_for "│File Manager│" "the file manager window"
    wait_for "<DIR>  SRC" "the listing of C:\\"
    keys F6
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows in the file manager"
    # The cursor row of the file list is highlighted.
    tm capture-pane -p -e -t "$pane" | grep -F "<DIR>  SRC" | grep -qF "[47m<DIR>" ||
        fail "the file list's cursor row is not highlighted"

    # A click on SRC, the root's first entry, only chooses it; a second
    # click opens it. (The View menu, opened and closed after the first
    # click, shows that the click has been taken.)
    click 9 "$(row_of "<DIR>  SRC")"
    click 19 5
    wait_for "│ Refresh " "the View menu after one click"
    keys Escape
    wait_gone "│ Refresh " "the View menu closed"
    pane_has "$pane" "│ C:\\SRC " && fail "one click on the first entry opened it"
    click 9 "$(row_of "<DIR>  SRC")"
    wait_for "│ C:\\SRC " "the directory entered by a second click"
    wait_for "<FILE> DATA.TXT" "the listing of SRC"

    # The click left the keyboard with the file list: its cursor keys
    # choose an entry without opening it.
    if [ "$(row_of "<FILE> DATA.TXT")" -lt "$(row_of "<DIR>  ..")" ]; then
        keys Down Up
    else
        keys Down
    fi
    wait_for "Item Attributes:         A---" "the attributes of DATA.TXT"

    # Edit, Copy with the mouse: the title, then the item.
    click 13 5
    wait_for "│ Cut  " "the Edit menu"
    click 15 8
    wait_gone "│ Cut  " "the Edit menu closed"

    # The click gave the menu bar the keyboard; Tab goes on to the drive
    # list, where D: is chosen with a key and entered with a second choice.
    keys Tab
    keys Down Enter
    wait_for "│ D:\\ " "drive D: entered"

    # Edit, Paste with the keys, from the menu bar (past the file list).
    keys Tab Tab
    keys e Down Down Enter
    wait_for "<FILE> DATA.TXT" "the pasted file listed"
    cmp -s "$c/SRC/DATA.TXT" "$d/DATA.TXT" || fail "the pasted file differs from its source"

    # F6 to the desktop: Run writes a file where the file manager is.
    keys F6
    keys i Down Enter
    wait_for "Command to Run:" "the command prompt"
    keys -l 'echo ran here > RUN.TXT'
    wait_for "RUN.TXT" "the typed command"
    keys Tab Tab Enter
    wait_for "Press any key to return to the RARIRODA." "the key prompt"
    [ "$(cat "$d/RUN.TXT" 2>/dev/null)" = "ran here" ] || fail "the command wrote no RUN.TXT on D:"
    keys x
    wait_for "│File Manager│" "the screen back after the command"

    # Quit from the desktop's Exit menu.
    keys e
    wait_for "│ Quit │" "the Exit menu"
    keys Enter
    wait_for "STATUS=0" "the end after Quit"
    [ "$(flag alternate_on) $(flag mouse_any_flag) $(flag mouse_sgr_flag) $(flag cursor_flag)" = \
        "0 0 0 1" ] || fail "the terminal was not given back"
    screen | grep -qF "File Manager" &&
        fail "the file manager stayed on the screen"
done
passed "PASS"
