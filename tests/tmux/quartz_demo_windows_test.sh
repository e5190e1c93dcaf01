#!/bin/sh
# quartz-demo's controls window handled with the mouse alone, with real SGR
# mouse reports, under each TERM a user may have: its title dragged past
# each edge of the screen, its grip dragged below the least size and then
# to the screen's corner, the maximize button and the grip back to the
# first size, iconify by the button and by the window menu and back by the
# icon's maximize button, and Close from the window menu. After every step
# the screen shows the window where it must be and the desktop around it.
set -u
build=${1:?usage: quartz_demo_windows_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-windows
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"
keep_going=yes

# row_like ROW PATTERN: the row matches the shell pattern; shows waits
# until it does (about 20 seconds at most), a failure saying WHY when it
# never does.
row_like() {
    # shellcheck disable=SC2254
    case "$(row "$1")" in
    $2) return 0 ;;
    esac
    return 1
}
shows() { poll row_like "$1" "$2" || fail "$3: row $1 is '$(row "$1")'"; }

# The controls window opens at (8, 3), 64 by 18: its window-menu button at
# (8, 3), iconify and maximize at (69, 3) and (70, 3), its grip at (71, 20).
# Its frame buttons show as ≡ ↓ ↑ and ■; the desktop's frame runs round the
# whole screen.
first_title="│       ≡*│Controls│*↓↑┐       │"
desk_row="│$(printf '%78s' '')│"
desk_bottom="└$(printf '─%.0s' $(seq 78))┘"

for term in $terms; do
    session=$(echo "$term" | tr -d -)
    open_pane "$session" "env TERM=$term LANG=C.UTF-8 '$demo' 2>'$work/$session.err'" || exit 1
    wait_for "ready" "the demo never started" || continue
    keys c
    wait_for "Show controls" "no Controls menu" || continue
    keys Enter
    wait_for "Check me" "the controls window never showed" || continue
    shows 3 "$first_title" "the controls window is not at its first place"

    # Past the bottom: only its title row stays, on the last row.
    drag_from_to 20 3 20 24
    shows 24 "└───────≡*│Controls│*↓↑┐*┘" "dragged to the bottom"
    shows 3 "$desk_row" "the old title row still shows after the drag down"
    # Past the top: the pointer stops at row 0, and so does the title row.
    drag_from_to 20 24 20 0
    shows 0 "┌───────≡*│Controls│*↓↑┐*┐" "dragged to the top"
    shows 24 "$desk_bottom" "the bottom row is not the desktop's again"
    # Past the left edge: its last column stays on column 0.
    drag_from_to 71 0 0 0
    shows 0 "┐─*│QUARTZ demo│*┐" "dragged past the left edge"
    # Past the right edge: its first two columns stay on the screen.
    drag_from_to 0 0 79 0
    drag_from_to 17 0 79 0
    shows 0 "┌*│QUARTZ demo│*≡─" "dragged past the right edge"
    drag_from_to 79 0 9 3
    shows 3 "$first_title" "dragged back to its first place"

    # The grip past the least size gives 6 by 2; then to the screen's corner.
    drag_from_to 71 20 0 0
    shows 3 "│       ≡──↓↑┐ *│" "resized below the least size"
    shows 4 "│       └────■ *│" "resized below the least size"
    drag_from_to 13 4 79 24
    shows 24 "└───────└*■" "resized to the screen's corner"
    shows 3 "│       ≡*│Controls│*↓↑┐" "resized to the screen's corner"

    # Maximize fills the screen; the grip and the title bring the first
    # size and place back.
    click 78 3
    shows 0 "≡*│Controls│*↓↑┐" "maximized"
    shows 24 "└*■" "maximized"
    drag_from_to 79 24 63 17
    drag_from_to 10 0 18 3
    shows 3 "$first_title" "back to the first size and place"
    shows 20 "│       └*■       │" "back to the first size and place"

    # Iconify by its button: the icon stays on top and active, and a click
    # on its maximize button fills the screen.
    click 69 3
    shows 23 "≡──↓↑┐*" "iconified by its button"
    shows 24 "└────■*" "iconified by its button"
    click 4 23
    shows 0 "≡*│Controls│*↓↑┐" "the icon's maximize button"
    # The same by the window menu, with the mouse.
    click 0 0
    wait_for "Iconify" "no window menu on a click on its button"
    click 3 5
    shows 23 "≡──↓↑┐*" "iconified from the window menu"
    click 4 23
    shows 0 "≡*│Controls│*↓↑┐" "the icon's maximize button after the window menu"

    # Close from the window menu takes the window out quietly.
    click 0 0
    wait_for "Iconify" "no window menu on a click on its button"
    click 3 7
    wait_gone "Check me" "Close from the window menu left the window"
    shows 0 "┌*│QUARTZ demo│*┐" "the desktop after Close"
    row 21 | grep -qF "ready" || fail "Close from the window menu wrote a result: $(row 21)"

    quit_demo "$work/$session.err"
done

passed "quartz-demo: the controls window moves, resizes, maximizes, iconifies and closes by mouse"
