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

. "$(dirname "$0")/pane_state.sh"
keep_going=yes

repeat() {
    i=0
    while [ $i -lt "$2" ]; do
        printf '%s' "$1"
        i=$((i + 1))
    done
}

# row_is ROW TEXT: the row shows exactly the text; row_poll waits until it
# does (about 20 seconds at most).
row_is() { [ "$(row "$1")" = "$2" ]; }
row_poll() { poll row_is "$@"; }

# The controls window opens at (8, 3), 64 by 18: its title is on row 3, its
# grip at cell (71, 20).
for term in $terms; do
    session=$(echo "$term" | tr -d -)
    open_pane "$session" "env TERM=$term LANG=C.UTF-8 '$demo' 2>'$work/$session.err'" || exit 1
    wait_for "ready" "the demo never started" || continue
    keys c
    wait_for "Show controls" "no Controls menu" || continue
    keys Enter
    wait_for "Check me" "the controls window never showed" || continue
    case "$(row 3)" in
    *"≡"*"│Controls│"*"↓↑┐"*) ;;
    *) fail "the controls window shows no full frame" ;;
    esac

    # The title dragged five columns left and two rows up.
    drag_from_to 20 3 15 1
    wait_gone "Open a menu with its letter" "the title drag moved nothing"
    case "$(row 1)" in
    "│ D≡"*"│Controls│"*"↓↑┐"*) ;;
    *) fail "after the drag the title row is not row 1 from column 3" ;;
    esac
    case "$(row 3)" in
    *Controls*) fail "the old title row is still shown" ;;
    esac
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows after the move"

    # The grip, now at cell (66, 18), dragged to cell (49, 14).
    drag_from_to 66 18 49 14
    bottom="│  └$(repeat ─ 45)■$(repeat ' ' 29)│"
    row_poll 14 "$bottom" || fail "the resized window does not end at cell (49, 14)"
    row_poll 15 "│$(repeat ' ' 78)│" || fail "below the resized window the desktop is not clear"
    case "$(row 2)" in
    "│  │ Tab moves between the controls; Space or Ent│ "*) ;;
    *) fail "the resized window does not cut its contents at its new right edge" ;;
    esac

    # The window menu from the keyboard: Move, two steps right, Enter.
    keys M-=
    wait_for "Iconify" "Alt+= showed no window menu" || continue
    keys m
    wait_gone "Iconify" "the window menu stayed after Move"
    keys Right Right
    row_poll 14 "│    └$(repeat ─ 45)■$(repeat ' ' 27)│" ||
        fail "the keyboard move did not take the window two columns right"
    keys Enter
    # Escape reaches the window again once the move has ended.
    keys Escape
    wait_for "controls: 254" "Escape after the move did not close the window"

    quit_demo "$work/$session.err"
done

passed "quartz-demo: the controls window moves and resizes by mouse and keyboard"
