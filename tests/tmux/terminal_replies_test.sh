#!/bin/sh
# What a terminal sends that is no key never acts as one: a title string and
# a status reply (OSC, DCS) arriving while an entry has the focus type
# nothing into it, and a cursor-position report left over from a command
# does not end the wait for a key after it. On each terminal type.
# Argument: the build directory.
set -u
build=${1:?usage: terminal_replies_test.sh BUILD_DIR}
demo=$build/quartz-demo
tool=$build/runcommand
for program in "$demo" "$tool"; do
    [ -x "$program" ] || { echo "no $program"; exit 1; }
done

name=replies
. "$(dirname "$0")/common.sh"

for term in $terms; do
    open_pane "$term" "env TERM=$term LANG=C.UTF-8 '$demo'" || exit 1
    wait_for "ready" "the demo's start"
    keys d i
    wait_for "Type a line" "the input dialog"
    send_bytes '\033]2;HIJACK\007ok\033P1$r0m\033\\!\033_APC\033\\'
    keys Tab Tab Enter
    wait_for "input: ok!" "only the typed text in the entry"
    tm kill-session -t "$pane"

    # The command asks for the cursor's position and ends before the answer
    # is read: the answer waits in the input for the key prompt.
    open_pane "$term" "env TERM=$term COMSPEC= '$tool' 'printf \"\\033[6n\"'; exec sleep 600" || exit 1
    wait_for "RUNCOMMAND FULL SCREEN" "the tool's display"
    keys x
    wait_for "Press any key to return." "the key prompt after the command"
    keys y
    wait_for "RUNCOMMAND FULL SCREEN" "the display after the key"
    keys z
    wait_for "command status 0, key 79" "the key that ended the wait was y"
    tm kill-session -t "$pane"
done
passed "terminal replies: none of them acts as a key"
