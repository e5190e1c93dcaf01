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

# A click as the terminal reports it, at a 1-based column and row.
click() {
    # shellcheck disable=SC2046
    tm send-keys -t "$session" -H $(printf '\033[<0;%s;%sM\033[<0;%s;%sm' "$1" "$2" "$1" "$2" | od -An -tx1)
}

# The drive C: the demo runs on, with one directory holding one file.
mkdir -p "$work/c/DOCS" && echo note >"$work/c/DOCS/NOTE.TXT" || exit 1

for term in tmux-256color screen-256color xterm-256color; do
    session=$(echo "$term" | tr -d -)
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
        "cd '$work/c' && env TERM=$term LANG=C.UTF-8 KESTREL_DRIVES='C=$work/c' '$demo' 2>'$work/$session.err'" ||
        exit 1
    wait_for "ready" || { fail "the demo never started"; continue; }

    # The combo box of the controls window: its arrow at column 45 of line 17.
    keys c
    wait_for "Show controls" || { fail "no Controls menu"; continue; }
    keys Enter
    wait_for "Colour:" || { fail "the controls window shows no combo box"; continue; }
    click 45 17
    wait_for "│Green     │" || { fail "the arrow opened no list"; continue; }
    case "$(line 17)" in
    *"Colour: ┌──────────┐"*) ;;
    *) fail "the list does not drop down from the field's own row" ;;
    esac
    click 37 19 # on Green
    wait_for "combo: Green" || fail "a click on Green did not choose it"
    pane_poll gone "$session" "│Green     │" || fail "the list stayed open"
    case "$(line 17)" in
    *"Colour: Green      ▼"*) ;;
    *) fail "the field does not show Green" ;;
    esac
    # The field has the focus now: Down opens the list, Down Down reach Blue.
    keys Down
    wait_for "│Blue      │" || fail "Down opened no list"
    keys Down Down Enter
    wait_for "combo: Blue" || fail "Down Down Enter did not choose Blue"
    keys Escape
    wait_for "controls: 254" || fail "Escape did not close the controls window"

    # Open File: type a directory, Refresh, click the file, Ok.
    keys d
    wait_for "Open File" || { fail "the Dialogs menu has no Open File"; continue; }
    keys o
    wait_for "Drives" || { fail "Open File showed no dialog"; continue; }
    case "$(line 10)" in
    *"│ C:\\ "*) ;;
    *) fail "the dialog does not show the current directory C:\\" ;;
    esac
    keys -l 'DOCS\'
    click 61 4 # Refresh
    wait_for "C:\\DOCS\\" || fail "Refresh did not enter DOCS"
    wait_for "│NOTE.TXT" || fail "the file list does not show NOTE.TXT"
    click 16 15 # the first file
    case "$(line 4)" in
    *"Name  NOTE.TXT"*) ;;
    *) pane_poll shows "$session" "Name  NOTE.TXT" || fail "the chosen file is not in the name field" ;;
    esac
    click 61 10 # Ok
    wait_for "open: C:\\DOCS\\NOTE.TXT" || fail "Ok did not return the file's full path"
    pane_poll gone "$session" "Drives" || fail "the dialog stayed on the screen"

    keys d
    wait_for "Open File" || { fail "no Dialogs menu"; continue; }
    keys o
    wait_for "Drives" || { fail "Open File showed no dialog"; continue; }
    keys Escape
    wait_for "open: cancelled" || fail "Escape did not cancel the dialog"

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
echo "quartz-demo: the combo box chooses and the Open File dialog opens a file"
