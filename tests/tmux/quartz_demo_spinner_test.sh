#!/bin/sh
# The wide spinner of quartz-demo's Lists window (steps of 0.1 up to
# 1e300) in a real terminal, under each TERM a user may have: a typed
# number stepped by the keys and by its arrow cells, and a number far too
# long for the field, which shows in a short form that a step reads back
# as the same number.
set -u
build=${1:?usage: quartz_demo_spinner_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-spinner
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"
keep_going=yes

# The wide spinner's text starts at (37, 13), its arrows at (55, 13) and
# (56, 13); the small spinner's up arrow is at (45, 7).
field() { row 13 | one_byte_each | cut -c38-55 | sed 's/ *$//'; }
expect_field() {
    [ "$(field)" = "$1" ] || fail "${2:+$2: }the field shows '$(field)', not '$1'"
}

for term in $terms; do
    errors=$work/errors-$term
    open_pane spinner "TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || fail "no session"
    wait_for "ready"
    keys c
    wait_for "Show controls"
    keys l
    wait_for "up to 1e300" "the Lists window has no wide spinner" || continue

    click 40 13
    expect_cursor 37 13 "a click did not give the spinner the cursor"
    keys -l 123.45
    keys Up
    wait_for "wide spinner: 123.6" "Up from 123.45"
    expect_field "123.6"
    expect_cursor 37 13 "the cursor is not at the start of the stepped text"
    click 55 13
    wait_for "wide spinner: 123.7" "the up arrow"
    click 56 13
    click 56 13
    wait_for "wide spinner: 123.5" "the down arrow"

    # A number of 300 digits: shown short, and a step from it stays on it.
    keys Delete Delete Delete Delete Delete
    keys -l 1e300
    keys Up
    wait_for "wide spinner: 1e+300" "Up from 1e300"
    expect_field "1e+300"
    click 56 13 # 0.1 less is the same number at that size
    click 45 7  # the small spinner, to see the click before was taken
    wait_for "│ spinner: 1 " "the small spinner's up arrow"
    expect_field "1e+300" "a step from the short form"

    keys Escape
    wait_for "lists: 254"
    quit_demo "$errors"
done
passed "quartz-demo: the wide spinner steps from the number it shows"
