#!/bin/sh
# Drives the Lists window of quartz-demo in a private tmux server, under
# each TERM a user is likely to have: the list box with keys, clicks and a
# wheel notch, the slider and the scroll bar with clicks and keys, the
# spinner with typing, keys and its arrow cells; every change must show on
# the result line as the demo writes it. After thumb drags that leave the
# view between two entries the arrows reach every entry, and a drag let go
# outside the window ends there. No cursor shows over the list, and the
# spinner puts it at the start of its text.
set -u
build=${1:?usage: quartz_demo_lists_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-lists
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# The Lists window's interior starts at screen (3, 2): the list box frame at
# (4, 3) with its rows on screen rows 4 to 13 and its scroll bar in column
# 33; the slider on row 4 from column 37 to 66; the spinner on row 7 from
# column 37, its arrows in columns 45 and 46; the scroll bar in column 73
# from row 3 (up arrow) to 14 (down arrow).
run() {
    term=$1
    errors=$work/errors-$term
    open_pane lists "TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || fail "no session"
    wait_for "ready"
    keys c
    wait_for "Show controls"
    keys l
    wait_for "Item 10"
    [ "$(flag cursor_flag)" = 0 ] || fail "a cursor shows while the list has the focus"

    # Keys move the cursor and, in single selection, choose what is under it.
    keys Down; wait_for "list: Item 02"
    keys End; wait_for "list: Item 40"
    row 13 | grep -qF "│Item 40" || fail "End did not scroll to the last entry: $(row 13)"
    keys Home; wait_for "list: Item 01"
    keys PPage NPage; wait_for "list: Item 11"
    row 4 | grep -qF "│Item 11" || fail "PgDn did not show a page further: $(row 4)"
    # A wheel notch scrolls three entries and chooses nothing.
    wheel_down 10 8
    wait_for "│Item 14 " "the wheel did not scroll the list"
    row 21 | grep -qF "list: Item 11" || fail "the wheel changed the result: $(row 21)"
    # A click chooses the row clicked, and Enter the same again (report_all).
    click 10 6; wait_for "list: Item 16"
    keys Down; wait_for "list: Item 17"
    click 10 6; wait_for "list: Item 16"
    # The highlight: black on light grey, the other rows white on black.
    tm capture-pane -p -e -t "$pane" >"$work/colours"
    sed -n 7p "$work/colours" | grep -qF "$(printf '\033[30m\033[47mItem')" ||
        fail "the cursor row is not highlighted: $(sed -n 7p "$work/colours" | od -c | head -5)"
    sed -n 8p "$work/colours" | grep -qF "$(printf '\033[47mItem')" &&
        fail "a row without the cursor is highlighted"
    # The scroll bar's down arrow scrolls the list by one.
    click 33 13
    wait_for "│Item 15 " "the list's down arrow did not scroll"

    # The slider: clicks at both ends give exactly 0 and 1, Left one percent.
    click 66 4; wait_for "slider: 1"
    click 37 4; wait_for "slider: 0"
    click 52 4; wait_for "slider: 0.5"
    keys Left; wait_for "slider: 0.49"

    # The scroll bar, 0 at the top: down arrow, trough below the thumb, keys.
    click 73 14; wait_for "scroll: 1"
    click 73 11; wait_for "scroll: 11"
    keys End; wait_for "scroll: 100"
    keys PPage; wait_for "scroll: 90"
    click 73 3; wait_for "scroll: 89"

    # The spinner: a click on its text gives it the focus (and the cursor);
    # Up from the empty field, typing past the range, the arrow cells.
    click 40 7
    keys Up; wait_for "spinner: 1"
    place=$(pane_state "$pane" '#{cursor_x},#{cursor_y}')
    [ "$place" = "37,7" ] || fail "the cursor is not at the spinner's start: $place"
    keys 2 5 0 Up; wait_for "spinner: 100"
    row 7 | grep -qF "100" || fail "the spinner does not show 100: $(row 7)"
    click 46 7; wait_for "spinner: 99"
    click 45 7; wait_for "spinner: 100"

    # A thumb drag leaves the view between two entries (3.75 here); the
    # arrows then go on from the entry shown at the top: from Item 13 on
    # the last row Down shows Item 14, and Up on the first row Item 07.
    click 10 4
    keys Home; wait_for "list: Item 01"
    keys Down Down Down Down Down Down Down Down Down; wait_for "list: Item 10"
    drag_from_to 33 5 33 6 # the thumb, one track cell down
    wait_for "│Item 04 " "the thumb drag did not scroll the list"
    row 13 | grep -qF "│Item 13 " || fail "the last row is not Item 13: $(row 13)"
    keys Down; wait_for "list: Item 14" "Down after the thumb drag skipped an entry"
    row 13 | grep -qF "│Item 14 " || fail "the last row is not Item 14: $(row 13)"
    keys Down; wait_for "list: Item 15"
    drag_from_to 33 6 33 7 # the view between entries 7 and 8 now
    wait_for "│Item 08 " "the second thumb drag did not scroll the list"
    keys Up Up Up Up Up Up Up Up Up; wait_for "list: Item 08"
    keys Up; wait_for "list: Item 07" "Up on the first row after the drag did not scroll"
    row 4 | grep -qF "│Item 07 " || fail "the first row is not Item 07: $(row 4)"

    # A thumb drag let go outside the window ends there: the down arrow,
    # pressed and moved a little afterwards, scrolls by one entry only.
    press 33 7
    drag 50 9
    drag 79 8 # outside the window: track cell 3 of 8
    release 79 8
    wait_for "│Item 12 " "the drag off the list did not scroll it"
    press 33 13
    drag 33 12
    release 33 12
    wait_for "│Item 13 " "the down arrow did not scroll by one"
    row 4 | grep -qF "│Item 13 " || fail "the down arrow went on with the old drag: $(row 4)"

    # Escape closes the window and the result line says so.
    keys Escape; wait_for "lists: 254"
    wait_gone "Item 01" "the Lists window stayed on the screen"
    quit_demo "$errors"
}

for term in $terms; do
    run "$term"
done
passed "quartz-demo lists: every control reported its changes"
