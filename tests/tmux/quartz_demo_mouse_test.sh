#!/bin/sh
# quartz-demo used with the mouse alone, as the terminal reports it (SGR
# mouse reports on the pane's input), on each terminal type the console
# knows: menus open and items run on a click, dialogs end on a click on
# their buttons, and the shell's command runner started from a menu item
# shows the command's output on the normal screen, comes back on a key, and
# takes the very next click.
# Argument: the build directory.
set -u
build=${1:?usage: quartz_demo_mouse_test.sh BUILD_DIR}
demo=$build/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-mouse
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# menu TITLE ITEM SHOWS: open a drop-down and run an item, by clicks.
menu() {
    click_on "$1"
    wait_for "$2"
    click_on "$2"
    wait_for "$3"
}

for term in $terms; do
    open_pane "$term" "env TERM=$term COMSPEC= LANG=C.UTF-8 '$demo' 2>'$work/errors';
        echo DEMO-EXIT=\$?; exec sleep 600" || exit 1
    wait_for "ready"
    expect_state '#{mouse_any_flag}#{mouse_sgr_flag}' 11 "mouse reporting"

    menu Dialogs Input "Type a line"
    keys -l "by mouse"
    click_on "Ok  "
    wait_for "input: by mouse"
    wait_gone "Pop-up"
    menu Dialogs Input "Type a line"
    click_on Cancel
    wait_for "input: cancelled"
    menu Dialogs Message "ten rows"
    click_on "Cancel │" # the button, not the word in the text
    wait_for "message: 252"
    menu Dialogs Pop-up "Checked"
    click_on First
    wait_for "popup: 253"
    menu Controls "Show controls" "Check me"
    click_on Close
    wait_for "controls: 253"

    # The command starts on the press on its item; the release goes to the
    # normal screen while the command runs.
    menu Dialogs "Run a Command" "Press any key"
    wait_for "quartz-demo ran this command"
    expect_state '#{alternate_on}' 0 "while the command's output shows"
    expect_state '#{mouse_any_flag}' 0 "while the command's output shows"
    keys x
    wait_for "command: back from the command"
    expect_state '#{alternate_on}' 1 "back from the command"
    wait_gone "Press any key"
    # The first click after the command is a click.
    menu Dialogs Input "Type a line"
    click_on Cancel
    wait_for "input: cancelled"

    menu Exit Quit "DEMO-EXIT=0"
    expect_state '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}' 000 "after Quit"
    no_diagnostics "$work/errors" quartz-demo
    tm kill-session -t "$pane"
done
passed "quartz-demo: menus, dialogs and the command runner work with the mouse"
