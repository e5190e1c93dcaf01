#!/bin/sh
# The demo's Scroller window in a real terminal, under each TERM the console
# supports: a grid of buttons larger than the window scrolled with the
# mouse (the right arrow, a wheel notch, a drag of the vertical thumb), then
# a button pressed where it has scrolled to, which writes "button: " and
# its label on the result line; Tab and Shift+Tab bringing the focused
# button into view on every side; the corner between the bars pressing no
# button hidden under it.
set -u
build=$(cd "${1:?usage: quartz_demo_scroller_test.sh BUILD_DIR}" && pwd)
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=scroller
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# The buttons are labelled by column (A to F) and row (1 to 9); shown and
# hidden check which of them are on the screen.
shown() { for b in "$@"; do wait_for " $b "; done; }
hidden() { for b in "$@"; do wait_gone " $b "; done; }

# The Scroller window, opened by the mouse from the Controls menu (its
# title at (12, 1), the item at (13, 7)) and closed by Escape.
open_scroller() {
    click 12 1
    wait_for "Show controls"
    click 13 7
    wait_for "The scroll bars, the wheel"
}
close_scroller() {
    keys Escape
    wait_gone "The scroll bars, the wheel"
}

# The scroller fills the window's interior from screen cell (9, 3); its
# vertical bar is column 56 (rows 3 to 14), its horizontal bar row 15
# (columns 9 to 55).
thumb_row() { echo $(($(screen | grep -n '▒│ *│$' | head -1 | cut -d: -f1) - 1)); }

for term in $terms; do
    session=$(echo "$term" | tr -d -)
    errors=$work/$session.errors
    open_pane "$session" "cd '$work' && TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || exit 1
    wait_for "ready"

    open_scroller
    shown A1 C1 A6
    hidden D1 A7

    i=0
    while [ $i -lt 14 ]; do # the right arrow, a column each
        click 55 15
        i=$((i + 1))
    done
    shown D1 B6
    hidden A1 E1

    wheel_down 30 8 # three rows down
    shown B3 B7
    hidden B1 B2 B8

    # The thumb halfway down its track (row 9), dragged to the bottom.
    [ "$(thumb_row)" = 9 ] || fail "the vertical thumb is not halfway: row $(thumb_row)"
    press 56 9
    drag 56 11
    drag 40 13 # off the bar, still the thumb's
    release 40 13
    shown B9 D9
    hidden B3

    click 30 14 # C9, in its scrolled place
    wait_for "button: C9"

    close_scroller

    # Tab and Shift+Tab scroll the button that gets the focus wholly into
    # view, whichever side it lies on; Enter presses the one shown.
    open_scroller
    keys Tab Tab Tab # D1, across the right edge
    shown D1 E1 F1
    hidden A1 B1
    keys Enter; wait_for "button: D1"
    keys BTab BTab BTab # back to A1, left of the view
    shown A1 B1 C1
    keys Enter; wait_for "button: A1"
    # (The result line shows the last button's label: a hidden one is
    # looked for among the others.)
    keys BTab # round to F9, right of and below the view
    shown F9 E9
    hidden A9 F1
    keys Enter; wait_for "button: F9"
    keys Tab # A1 again, left of and above the view
    shown A1
    hidden D9 E9
    keys Enter; wait_for "button: A1"
    close_scroller

    # The corner between the bars is the scroller's: three rows down, D8
    # lies hidden under it, and a click there presses nothing.
    open_scroller
    wheel_down 30 8
    shown B4
    click 56 15
    close_scroller
    row 21 | grep -qF "button: A1" || fail "the corner pressed a hidden button: $(row 21)"

    quit_demo "$errors"
done
passed "quartz-demo: the scroller scrolls with the mouse under every TERM"
