#!/bin/sh
# The demo's Editor window in a real terminal, under each TERM the console
# supports: opened with the mouse from the Controls menu, then typing in
# overwrite and insert mode (the cursor showing in both), Enter and
# Backspace across a line end, the view scrolling down and sideways (the
# goal column kept across it), a click that does not move the cursor, the
# field below the text whose line Enter or Add puts first (the cursor
# staying in the field while the text is drawn again), Top, and Escape,
# which closes the window with the cursor hidden. Every step checks the
# text on the screen and where the cursor is; the editor's colours come
# from a quartz.ini in the current directory.
set -u
build=$(cd "${1:?usage: quartz_demo_editor_test.sh BUILD_DIR}" && pwd)
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=editor
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# The text area starts at cell (7, 4) and is 66 columns by 13 rows; the
# cells of a row are read from the edit's left frame to its right frame.
text_row() { row "$1" | sed 's/^│    ││//; s/││    │$//'; }
expect_row() {
    pane_poll shows "$pane" "$2" || true
    got=$(text_row "$1" | sed 's/ *$//')
    [ "$got" = "$2" ] || fail "row $1 shows '$got', expected '$2'"
}

printf '[edit]\nforeground=14\nbackground=1\n' >"$work/quartz.ini"

for term in $terms; do
    session=$(echo "$term" | tr -d -)
    errors=$work/$session.errors
    open_pane "$session" "cd '$work' && TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || exit 1
    wait_for "ready"

    click 12 1 # the Controls title
    wait_for "Show controls"
    click 13 5 # its Editor item
    wait_for "QUARTZ edit control"
    expect_cursor 7 4 # the block cursor of overwrite mode
    expect_row 4 "QUARTZ edit control"
    expect_row 6 "This is a multi-line editor. Type to overwrite the text under the"
    # Yellow on blue from quartz.ini, up to the first character.
    before=$(tm capture-pane -e -p -t "$pane" | sed -n 5p | sed 's/QUARTZ.*//')
    [ "$(echo "$before" | grep -o '\[4[0-7]m' | tail -1)" = "[44m" ] ||
        fail "the text is not on blue"
    [ "$(echo "$before" | grep -o '\[[39][0-7]m' | tail -1)" = "[93m" ] ||
        fail "the text is not yellow"

    keys -l "Hi " # overwrites
    wait_for "Hi RTZ edit control"
    expect_cursor 10 4
    keys IC # insert mode: the underline cursor shows
    keys -l "there "
    wait_for "Hi there RTZ edit control"
    expect_cursor 16 4

    keys Enter
    expect_cursor 7 5
    expect_row 4 "Hi there"
    expect_row 5 "RTZ edit control"
    keys BSpace # joins the lines again
    expect_cursor 16 4
    expect_row 4 "Hi there RTZ edit control"
    expect_row 5 ""

    # Down to the empty last line: the view scrolls four lines.
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do keys Down; done
    expect_cursor 7 16
    expect_row 4 "into an underline). Enter splits a line, Backspace at the start of"
    expect_row 15 "last row, without ever counting lines from the start of the text."

    # Up onto the wide line keeps column 9; End scrolls every line sideways.
    for _ in 1 2 3 4 5; do keys Up; done
    expect_cursor 16 11
    keys End
    expect_cursor 72 11
    expect_row 11 "ditor, so moving to its end with End scrolls every line sideways."
    expect_row 4 " line, Backspace at the start of"
    # Down onto the empty line below scrolls the view back; Up returns to
    # the end of the wide line and scrolls it out again.
    keys Down
    expect_cursor 7 12
    expect_row 11 "This line is much wider than the editor, so moving to its end with"
    keys Up
    expect_cursor 72 11
    expect_row 11 "ditor, so moving to its end with End scrolls every line sideways."
    click 20 8 # the editor takes no clicks: the cursor stays
    click 30 12
    keys Home
    expect_cursor 7 11
    expect_row 11 "This line is much wider than the editor, so moving to its end with"

    # The field below the text, by the keys: the edit is drawn again with
    # the new first line while the cursor stays in the field.
    keys Tab
    expect_cursor 17 18 "Tab did not give the field the cursor"
    keys -l "A new first line"
    expect_cursor 33 18
    keys Enter
    expect_row 4 "A new first line"
    expect_row 5 "Hi there RTZ edit control"
    expect_cursor 17 18 "the cursor left the field when the text was drawn again"
    # By the mouse: a click on the field, then on Add.
    click 30 18
    keys -l "Second"
    click_on "Add"
    expect_row 4 "Second"
    expect_row 5 "A new first line"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows while Add has the focus"
    # Top by the mouse puts the cursor and the view back at the start.
    click 20 8
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do keys Down; done
    expect_cursor 7 16
    expect_row 4 "Hi there RTZ edit control"
    click_on "Top"
    expect_row 4 "Second"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows while Top has the focus"
    keys Tab
    expect_cursor 7 4 "Top did not bring the cursor back to the start"

    keys Escape
    wait_for "editor: 19 lines, 777 characters"
    ! screen | grep -q "Hi there RTZ" || fail "the editor window is still shown"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor still shows after the window closed"

    quit_demo "$errors"
done
passed "quartz-demo: the editor types, scrolls and closes under every TERM"
