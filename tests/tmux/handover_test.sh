#!/bin/sh
# A command run through the command interpreter runs in the current
# directory, writes on the normal terminal screen, and the full-screen
# display comes back afterwards; at exit the terminal is the user's again.
# Argument: the build directory (it holds the runcommand tool).
build=$(cd "$1" && pwd)
tool=$build/runcommand
if [ ! -x "$tool" ]; then
    echo "runcommand not built in $build"
    exit 1
fi
name=handover
. "$(dirname "$0")/common.sh"
mkdir "$work/place"

open_pane t "cd '$work/place' && printf 'BEFORE-START\n' && \
     env TERM=xterm-256color KESTREL_DRIVES='C=$work' COMSPEC= \
     '$tool' 'echo \"where: \$(pwd)\"; \
        for n in 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do \
            [ -e /proc/\$\$/fd/\$n ] && echo \"INHERITED-FD \$n\"; \
        done; echo COMMAND-OUTPUT'; printf 'TOOL-EXIT\n'; exec sleep 600"

wait_for "RUNCOMMAND FULL SCREEN" "the display at start"
screen | grep -qF BEFORE-START &&
    fail "the full-screen display does not cover the normal screen"

keys x
wait_for "COMMAND-OUTPUT" "the command's output on the normal screen"
wait_for "where: $work/place" "the command runs in the current directory"
wait_for "Press any key to return." "the prompt after the command"
# The command gets the terminal as its 0, 1 and 2 and nothing else of ours.
screen | grep -qF "INHERITED-FD" &&
    fail "the command inherited the console's own descriptors"
screen | grep -qF "RUNCOMMAND FULL SCREEN" &&
    fail "the display stayed over the command's output"

keys y
wait_for "RUNCOMMAND FULL SCREEN" "the display rebuilt after the command"
wait_gone "COMMAND-OUTPUT" "the display rebuilt after the command"

keys z
wait_for "TOOL-EXIT" "the program's end"
wait_for "command status 0" "the status printed on the user's screen"
wait_gone "RUNCOMMAND FULL SCREEN" "the terminal given back at exit"
passed "PASS"
