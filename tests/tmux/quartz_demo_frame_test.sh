#!/bin/sh
# Moves and resizes quartz-demo's controls window the way a user does: the
# title dragged and the corner grip dragged with real SGR mouse reports,
# then a keyboard move from the window menu (Alt+=), under each TERM a
# user may have; checks what the screen shows after every step.
set -u
build=${1:?usage: quartz_demo_frame_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-frame
. "$(dirname "$0")/common.sh"

failed=0
fail() {
    echo "FAIL ($term): $1"
    screen
    failed=1
}

screen() { tm capture-pane -p -t "$session" 2>/dev/null; }
line() { screen | sed -n "$1p"; }
keys() { tm send-keys -t "$session" "$@"; }
wait_for() { pane_poll shows "$session" "$1"; }

# A mouse report as the terminal sends it: kind (0 press, 32 drag with the
# button held), 1-based column and row, M or m (release).
mouse() {
    # shellcheck disable=SC2046
    tm send-keys -t "$session" -H $(printf '\033[<%s;%s;%s%s' "$1" "$2" "$3" "$4" | od -An -tx1)
}
drag_from_to() {
    mouse 0 "$1" "$2" M
    mouse 32 "$3" "$4" M
    mouse 0 "$3" "$4" m
}

repeat() {
    i=0
    while [ $i -lt "$2" ]; do
        printf '%s' "$1"
        i=$((i + 1))
    done
}

# Waits (bounded) until the pane's line shows exactly the text.
line_is() {
    tries=0
    while [ $tries -lt 400 ]; do
        [ "$(line "$1")" = "$2" ] && return 0
        tries=$((tries + 1))
        sleep 0.05
    done
    return 1
}

cursor_hidden() { [ "$(tm display -p -t "$session" '#{cursor_flag}')" = 0 ]; }

# The controls window opens at (8, 3), 64 by 18: its title row is screen
# line 4, its grip at column 72 of line 21 (1-based, as the terminal counts).
for term in tmux-256color screen-256color xterm-256color; do
    session=$(echo "$term" | tr -d -)
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
        "env TERM=$term LANG=C.UTF-8 '$demo' 2>'$work/$session.err'" || exit 1
    wait_for "ready" || { fail "the demo never started"; continue; }
    keys c
    wait_for "Show controls" || { fail "no Controls menu"; continue; }
    keys Enter
    wait_for "Check me" || { fail "the controls window never showed"; continue; }
    case "$(line 4)" in
    *"≡"*"│Controls│"*"↓↑┐"*) ;;
    *) fail "the controls window shows no full frame" ;;
    esac

    # The title dragged five columns left and two rows up.
    drag_from_to 21 4 16 2
    pane_poll gone "$session" "Open a menu with its letter" || fail "the title drag moved nothing"
    case "$(line 2)" in
    "│ D≡"*"│Controls│"*"↓↑┐"*) ;;
    *) fail "after the drag the title row is not on line 2 from column 4" ;;
    esac
    case "$(line 4)" in
    *Controls*) fail "the old title row is still shown" ;;
    esac
    cursor_hidden || fail "the cursor shows after the move"

    # The grip, now at column 67 of line 19, dragged to column 50 of line 15.
    drag_from_to 67 19 50 15
    bottom="│  └$(repeat ─ 45)■$(repeat ' ' 29)│"
    line_is 15 "$bottom" || fail "the resized window does not end at column 50 of line 15"
    line_is 16 "│$(repeat ' ' 78)│" || fail "below the resized window the desktop is not clear"
    case "$(line 3)" in
    "│  │ Tab moves between the controls; Space or Ent│ "*) ;;
    *) fail "the resized window does not cut its contents at its new right edge" ;;
    esac

    # The window menu from the keyboard: Move, two steps right, Enter.
    keys M-=
    wait_for "Iconify" || { fail "Alt+= showed no window menu"; continue; }
    keys m
    pane_poll gone "$session" "Iconify" || fail "the window menu stayed after Move"
    keys Right Right
    line_is 15 "│    └$(repeat ─ 45)■$(repeat ' ' 27)│" ||
        fail "the keyboard move did not take the window two columns right"
    keys Enter
    # Escape reaches the window again once the move has ended.
    keys Escape
    wait_for "controls: 254" || fail "Escape after the move did not close the window"

    keys e
    wait_for "Quit" || { fail "no Exit menu"; continue; }
    keys q
    tries=0
    while tm has-session -t "$session" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -ge 200 ] && { fail "the demo did not end after Quit"; break; }
        sleep 0.05
    done
    if [ -s "$work/$session.err" ]; then
        fail "the demo wrote diagnostics: $(cat "$work/$session.err")"
    fi
done

[ $failed -eq 0 ] || exit 1
echo "quartz-demo: the controls window moves and resizes by mouse and keyboard"
