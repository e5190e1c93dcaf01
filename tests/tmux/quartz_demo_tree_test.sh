#!/bin/sh
# The demo's Tree window in a real terminal, under each TERM the console
# supports: opened with the mouse, a branch expanded with a click and one
# with Enter, leaves chosen with Down and with a click (each writes
# "tree: " and its label on the result line, and the highlight follows),
# the vertical scroll bar appearing once the outline outgrows the window,
# and a wheel notch scrolling it; a tree of 40,000 leaves and a label of
# 40,003 characters drawn at both ends of its scroll bars. No cursor shows
# over the tree.
set -u
build=$(cd "${1:?usage: quartz_demo_tree_test.sh BUILD_DIR}" && pwd)
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=tree
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# The outline's interior starts at screen cell (22, 4): an item of level n
# shows its glyph (or, for a leaf, a blank) at column 22 + 2n. at_row
# waits until the tree row (0-based screen row) shows that text from the
# tree's left frame on.
tree_row_shows() { row "$1" | grep -qF "││$2 "; }
at_row() { poll tree_row_shows "$1" "$2" || fail "row $1 does not show '$2': $(row "$1")"; }

# The last background colour set before a label on a row: blue (44) for
# the selected item's label, black (40, or none at all) for the others;
# highlighted ROW LABEL: the label on the row is on blue.
background_of() {
    tm capture-pane -e -p -t "$pane" | sed -n "$(($1 + 1))p" | sed "s/$2.*//" |
        grep -o '\[4[0-7]m' | tail -1
}
highlighted() { [ "$(background_of "$1" "$2")" = "[44m" ]; }

for term in $terms; do
    session=$(echo "$term" | tr -d -)
    errors=$work/$session.errors
    open_pane "$session" "cd '$work' && TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || exit 1
    wait_for "ready"

    click 12 1 # the Controls title
    wait_for "Show controls"
    click 13 6 # its Tree item
    wait_for "KESTREL"
    at_row 4 "-KESTREL"
    at_row 5 "  +Shell"
    at_row 6 "  +Toolkit"
    at_row 7 "  +Platform"
    highlighted 4 KESTREL || fail "the selected root is not highlighted"
    [ "$(flag cursor_flag)" = 0 ] || fail "a cursor shows over the tree"

    click 30 6 # Toolkit opens
    at_row 6 "  -Toolkit"
    at_row 7 "    +Core"
    at_row 8 "    +Controls"
    at_row 10 "  +Platform"
    keys Down Down Enter # Controls opens: twelve rows for eleven
    at_row 9 "       Buttons"
    at_row 14 "    +Dialogs"
    row 4 | grep -q "KESTREL *▲│" ||
        fail "the vertical scroll bar did not appear"
    keys Down
    wait_for "tree: Buttons"
    keys Down
    wait_for "tree: Edit"
    highlighted 10 Edit || fail "Edit is not highlighted"
    highlighted 9 Buttons && fail "Buttons is still highlighted"

    click 30 11 # a leaf chosen with the mouse
    wait_for "tree: List box"
    point_at 70 22 # the pointer inverts the cell it is on: away from the label
    poll highlighted 11 "List box" || fail "List box is not highlighted"

    wheel_down 30 8 # one row is all there is to scroll
    at_row 4 "  +Shell"
    at_row 14 "  +Platform"

    keys Escape
    wait_gone "Enter or a click opens"
    wait_for "tree: List box"

    # The Big tree: a label of 40,003 characters and 40,000 leaves, drawn
    # wherever the thumbs take the view, past 32,767 rows and columns; the
    # keys go on from there.
    click 12 1
    wait_for "Show controls"
    click 13 8 # its Big tree item
    wait_for "Leaf 00008"
    drag_from_to 58 5 58 13 # the vertical thumb to the bottom
    at_row 14 "     Leaf 40000"
    at_row 4 "     Leaf 39990"
    click 30 14
    wait_for "tree: Leaf 40000"
    keys Up
    wait_for "tree: Leaf 39999"
    highlighted 13 "Leaf 39999" || fail "Leaf 39999 is not highlighted"
    drag_from_to 58 13 58 4 # back to the top
    at_row 4 "-Big tree"
    drag_from_to 23 15 56 15 # the horizontal thumb to the right end
    at_row 5 "........................... the end"
    keys Escape
    wait_gone "Drag the thumbs"

    quit_demo "$errors"
done
passed "quartz-demo: the tree opens, chooses and scrolls under every TERM"
