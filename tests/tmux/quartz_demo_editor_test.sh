#!/bin/sh
# The demo's Editor window in a real terminal, under each TERM the console
# supports: opened with the mouse from the Controls menu, then typing in
# overwrite and insert mode (the cursor showing in both), Enter and
# Backspace across a line end, the view scrolling down and sideways, a
# click that does not move the cursor, and Escape, which closes the window
# with the cursor hidden. Every step checks the text on the screen and
# where the cursor is; the editor's colours come from a quartz.ini in the
# current directory.
set -u
build=$(cd "${1:?usage: quartz_demo_editor_test.sh BUILD_DIR}" && pwd)
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=editor
. "$(dirname "$0")/common.sh"

esc=$(printf '\033')
session=""
screen() { tm capture-pane -p -t "$session" 2>/dev/null; }
fail() {
    echo "FAIL ($session): $1"
    screen
    exit 1
}
wait_for() { pane_poll shows "$session" "$1" || fail "the screen never showed: $1"; }
keys() { tm send-keys -t "$session" "$@"; }
row() { screen | sed -n "$(($1 + 1))p"; }

# A left click at a 0-based cell, as SGR mouse reports.
click() {
    x=$(($1 + 1))
    y=$(($2 + 1))
    keys -l "$esc[<0;$x;${y}M"
    keys -l "$esc[<0;$x;${y}m"
}

# The cursor's cell and whether it shows, polled until it is as expected.
cursor() { tm display -p -t "$session" '#{cursor_x} #{cursor_y} #{cursor_flag}'; }
wait_cursor() {
    tries=0
    while [ $tries -lt 400 ]; do
        case "$(cursor)" in
        "$1 $2 "*) [ -z "${3:-}" ] || [ "$(cursor)" = "$1 $2 $3" ] && return 0 ;;
        esac
        tries=$((tries + 1))
        sleep 0.05
    done
    fail "cursor at '$(cursor)', expected '$1 $2 ${3:-}'"
}

# The text area starts at cell (7, 4) and is 66 columns by 13 rows; the
# cells of a row are read from the edit's left frame to its right frame.
text_row() { row "$1" | sed 's/^│    ││//; s/││    │$//'; }
expect_row() {
    pane_poll shows "$session" "$2" || true
    got=$(text_row "$1" | sed 's/ *$//')
    [ "$got" = "$2" ] || fail "row $1 shows '$got', expected '$2'"
}

printf '[edit]\nforeground=14\nbackground=1\n' >"$work/quartz.ini"

for term in tmux-256color screen-256color xterm-256color; do
    session=$(echo "$term" | tr -d -)
    errors=$work/$session.errors
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
        "cd '$work' && TERM=$term LANG=C.UTF-8 '$demo' 2>'$errors'" || exit 1
    wait_for "ready"

    click 12 1 # the Controls title
    wait_for "Show controls"
    click 13 5 # its Editor item
    wait_for "QUARTZ edit control"
    wait_cursor 7 4 1 # the block cursor of overwrite mode
    expect_row 4 "QUARTZ edit control"
    expect_row 6 "This is a multi-line editor. Type to overwrite the text under the"
    # Yellow on blue from quartz.ini, up to the first character.
    before=$(tm capture-pane -e -p -t "$session" | sed -n 5p | sed 's/QUARTZ.*//')
    [ "$(echo "$before" | grep -o '\[4[0-7]m' | tail -1)" = "[44m" ] ||
        fail "the text is not on blue"
    [ "$(echo "$before" | grep -o '\[[39][0-7]m' | tail -1)" = "[93m" ] ||
        fail "the text is not yellow"

    keys -l "Hi " # overwrites
    wait_for "Hi RTZ edit control"
    wait_cursor 10 4 1
    keys IC # insert mode: the underline cursor shows
    keys -l "there "
    wait_for "Hi there RTZ edit control"
    wait_cursor 16 4 1

    keys Enter
    wait_cursor 7 5 1
    expect_row 4 "Hi there"
    expect_row 5 "RTZ edit control"
    keys BSpace # joins the lines again
    wait_cursor 16 4 1
    expect_row 4 "Hi there RTZ edit control"
    expect_row 5 ""

    # Down to the empty last line: the view scrolls four lines.
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do keys Down; done
    wait_cursor 7 16 1
    expect_row 4 "into an underline). Enter splits a line, Backspace at the start of"
    expect_row 15 "last row, without ever counting lines from the start of the text."

    # Up onto the wide line keeps column 9; End scrolls every line sideways.
    for _ in 1 2 3 4 5; do keys Up; done
    wait_cursor 16 11 1
    keys End
    wait_cursor 72 11 1
    expect_row 11 "ditor, so moving to its end with End scrolls every line sideways."
    expect_row 4 " line, Backspace at the start of"
    click 20 8 # the editor takes no clicks: the cursor stays
    click 30 12
    keys Home
    wait_cursor 7 11 1
    expect_row 11 "This line is much wider than the editor, so moving to its end with"

    keys Escape
    wait_for "editor: 17 lines, 753 characters"
    ! screen | grep -q "Hi there RTZ" || fail "the editor window is still shown"
    [ "$(cursor | cut -d' ' -f3)" = 0 ] || fail "the cursor still shows after the window closed"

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
echo "quartz-demo: the editor types, scrolls and closes under every TERM"
