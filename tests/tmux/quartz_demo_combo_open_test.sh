#!/bin/sh
# Chooses from quartz-demo's combo box with the mouse and the keyboard, and
# opens a file through the Open File dialog (a typed directory, Refresh, a
# click on the file, Ok) and cancels it, under each TERM a user may have;
# checks the screen and the result line after every step.
set -u
build=${1:?usage: quartz_demo_combo_open_test.sh BUILD_DIR}
demo=$(cd "$build" && pwd)/quartz-demo # the demo runs in its own drive
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-combo
. "$(dirname "$0")/common.sh"

. "$(dirname "$0")/pane_state.sh"
keep_going=yes

# The drive C: the demo runs on, with one directory holding one file.
mkdir -p "$work/c/DOCS" && echo note >"$work/c/DOCS/NOTE.TXT" || exit 1

for term in $terms; do
    session=$(echo "$term" | tr -d -)
    open_pane "$session" \
        "cd '$work/c' && env TERM=$term LANG=C.UTF-8 KESTREL_DRIVES='C=$work/c' '$demo' 2>'$work/$session.err'" ||
        exit 1
    wait_for "ready" "the demo never started" || continue

    # The combo box of the controls window: its arrow at cell (44, 16).
    keys c
    wait_for "Show controls" "no Controls menu" || continue
    keys Enter
    wait_for "Colour:" "the controls window shows no combo box" || continue
    click 44 16
    wait_for "│Green     │" "the arrow opened no list" || continue
    case "$(row 16)" in
    *"Colour: ┌──────────┐"*) ;;
    *) fail "the list does not drop down from the field's own row" ;;
    esac
    click 36 18 # on Green
    wait_for "combo: Green" "a click on Green did not choose it"
    wait_gone "│Green     │" "the list stayed open"
    case "$(row 16)" in
    *"Colour: Green      ▼"*) ;;
    *) fail "the field does not show Green" ;;
    esac
    # The field has the focus now: Down opens the list, Down Down reach Blue.
    keys Down
    wait_for "│Blue      │" "Down opened no list"
    keys Down Down Enter
    wait_for "combo: Blue" "Down Down Enter did not choose Blue"
    keys Escape
    wait_for "controls: 254" "Escape did not close the controls window"

    # Open File: type a directory, Refresh, click the file, Ok.
    keys d
    wait_for "Open File" "the Dialogs menu has no Open File" || continue
    keys o
    wait_for "Drives" "Open File showed no dialog" || continue
    case "$(row 9)" in
    *"│ C:\\ "*) ;;
    *) fail "the dialog does not show the current directory C:\\" ;;
    esac
    keys -l 'DOCS\'
    click 60 3 # Refresh
    wait_for "C:\\DOCS\\" "Refresh did not enter DOCS"
    wait_for "│NOTE.TXT" "the file list does not show NOTE.TXT"
    click 15 14 # the first file
    case "$(row 3)" in
    *"Name  NOTE.TXT"*) ;;
    *) wait_for "Name  NOTE.TXT" "the chosen file is not in the name field" ;;
    esac
    click 60 9 # Ok
    wait_for "open: C:\\DOCS\\NOTE.TXT" "Ok did not return the file's full path"
    wait_gone "Drives" "the dialog stayed on the screen"

    keys d
    wait_for "Open File" "no Dialogs menu" || continue
    keys o
    wait_for "Drives" "Open File showed no dialog" || continue
    keys Escape
    wait_for "open: cancelled" "Escape did not cancel the dialog"

    quit_demo "$work/$session.err"
done

passed "quartz-demo: the combo box chooses and the Open File dialog opens a file"
