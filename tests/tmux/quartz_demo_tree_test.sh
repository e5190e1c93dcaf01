#!/bin/sh
# The demo's Tree window in a real terminal, under each TERM the console
# supports: opened with the mouse, a branch expanded with a click and one
# with Enter, leaves chosen with Down and with a click (each writes
# "tree: " and its label on the result line, and the highlight follows),
# the vertical scroll bar appearing once the outline outgrows the window,
# and a wheel notch scrolling it. No cursor shows over the tree.
set -u
build=$(cd "${1:?usage: quartz_demo_tree_test.sh BUILD_DIR}" && pwd)
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=tree
. "$(dirname "$0")/common.sh"

session=""
screen() { tm capture-pane -p -t "$session" 2>/dev/null; }
fail() {
    echo "FAIL ($session): $1"
    screen
    exit 1
}
wait_for() { pane_poll shows "$session" "$1" || fail "the screen never showed: $1"; }
wait_gone() { pane_poll gone "$session" "$1" || fail "the screen kept showing: $1"; }
keys() { tm send-keys -t "$session" "$@"; }

# SGR mouse reports at a 0-based cell: a click, a wheel notch down and a
# move with no button.
sgr() { printf '\033[<%d;%d;%d%s' "$1" $(($2 + 1)) $(($3 + 1)) "$4" | od -An -tx1; }
# shellcheck disable=SC2046
click() { keys -H $(sgr 0 "$1" "$2" M) $(sgr 0 "$1" "$2" m); }
# shellcheck disable=SC2046
wheel_down() { keys -H $(sgr 65 "$1" "$2" M); }
# shellcheck disable=SC2046
point_at() { keys -H $(sgr 35 "$1" "$2" M); }

# The outline's interior starts at screen cell (22, 4): an item of level n
# shows its glyph (or, for a leaf, a blank) at column 22 + 2n. at_row
# waits until the tree row (0-based screen row) shows that text from the
# tree's left frame on.
at_row() {
    tries=0
    while [ $tries -lt 400 ]; do
        screen | sed -n "$(($1 + 1))p" | grep -qF "││$2 " && return 0
        tries=$((tries + 1))
        sleep 0.05
    done
    fail "row $1 does not show '$2': $(screen | sed -n "$(($1 + 1))p")"
}

# The last background colour set before a label on a row: blue (44) for
# the selected item's label, black (40, or none at all) for the others.
background_of() {
    tm capture-pane -e -p -t "$session" | sed -n "$(($1 + 1))p" | sed "s/$2.*//" |
        grep -o '\[4[0-7]m' | tail -1
}

for term in tmux-256color screen-256color xterm-256color; do
    session=$(echo "$term" | tr -d -)
    errors=$work/$session.errors
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
        "cd '$work' && TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || exit 1
    wait_for "ready"

    click 12 1 # the Controls title
    wait_for "Show controls"
    click 13 6 # its Tree item
    wait_for "KESTREL"
    at_row 4 "-KESTREL"
    at_row 5 "  +Shell"
    at_row 6 "  +Toolkit"
    at_row 7 "  +Platform"
    [ "$(background_of 4 KESTREL)" = "[44m" ] || fail "the selected root is not highlighted"
    [ "$(tm display -p -t "$session" '#{cursor_flag}')" = 0 ] || fail "a cursor shows over the tree"

    click 30 6 # Toolkit opens
    at_row 6 "  -Toolkit"
    at_row 7 "    +Core"
    at_row 8 "    +Controls"
    at_row 10 "  +Platform"
    keys Down Down Enter # Controls opens: twelve rows for eleven
    at_row 9 "       Buttons"
    at_row 14 "    +Dialogs"
    screen | sed -n 5p | grep -q "KESTREL *▲│" ||
        fail "the vertical scroll bar did not appear"
    keys Down
    wait_for "tree: Buttons"
    keys Down
    wait_for "tree: Edit"
    [ "$(background_of 10 Edit)" = "[44m" ] || fail "Edit is not highlighted"
    [ "$(background_of 9 Buttons)" != "[44m" ] || fail "Buttons is still highlighted"

    click 30 11 # a leaf chosen with the mouse
    wait_for "tree: List box"
    point_at 70 22 # the pointer inverts the cell it is on: away from the label
    tries=0
    until [ "$(background_of 11 "List box")" = "[44m" ]; do
        tries=$((tries + 1))
        [ $tries -lt 400 ] || fail "List box is not highlighted"
        sleep 0.05
    done

    wheel_down 30 8 # one row is all there is to scroll
    at_row 4 "  +Shell"
    at_row 14 "  +Platform"

    keys Escape
    wait_gone "Enter or a click opens"
    wait_for "tree: List box"

    keys e
    wait_for "Quit"
    keys q
    tries=0
    while tm has-session -t "$session" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 200 ] || fail "quartz-demo did not end after Quit"
        sleep 0.05
    done
    if [ -s "$errors" ]; then
        echo "FAIL ($session): quartz-demo wrote diagnostics:"
        cat "$errors"
        exit 1
    fi
done
echo "quartz-demo: the tree opens, chooses and scrolls under every TERM"
