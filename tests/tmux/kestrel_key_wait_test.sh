#!/bin/sh
# The wait for a key after a command, in a real terminal under three
# terminal types: Ctrl+C and Ctrl+\ end it like any other key and bring the
# shell back, never ending it or the script that started it (in the same
# process group); a command still gets them as usual; and after Quit no
# "press any key" line stays: the commands' output, then the prompt on a
# clean line, the terminal's modes as before start.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=keywait
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

prompt="Press any key to return to the RARIRODA."
desktop="Internal Applications  Exit"

modes() {
    pane_state "$pane" '#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{origin_flag} #{wrap_flag}'
}

# run_typed LINE: the desktop's Run with the typed command line.
run_typed() {
    keys i Down Enter
    wait_for "Command to Run:" "the command prompt"
    keys -l "$1"
    keys Tab Tab Enter
}

for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    place=$work/$session
    mkdir "$place"
    # A wrapper script runs the shell, as a user's script would: it is in
    # the same process group and gets every signal the keys make.
    cat >"$place/wrapper.sh" <<SCRIPT
echo READY
read go
env TERM=$term KESTREL_DRIVES='C=$place' COMSPEC= '$program'
echo "WRAPPER-AFTER \$?"
exec sleep 600
SCRIPT
    open_pane "$session" "sh '$place/wrapper.sh'"
    wait_for READY "the wrapper's start"
    modes_before=$(modes)
    keys Enter
    wait_for "$desktop" "the desktop"

    for key in C-c 'C-\' x; do
        run_typed "echo OUTPUT-$key"
        wait_for "$prompt" "the key prompt after the command"
        keys "$key"
        wait_for "$desktop" "the desktop back after $key at the prompt"
        wait_gone "$prompt" "the desktop back after $key at the prompt"
    done
    screen | grep -qF WRAPPER-AFTER && fail "the wrapper went on while the shell ran"

    keys e
    wait_for "│ Quit │" "the Exit menu"
    keys Enter
    wait_for "WRAPPER-AFTER 0" "the shell's end through Quit, the wrapper still there"
    expected="OUTPUT-x

WRAPPER-AFTER 0"
    [ "$(screen | sed -n 1,3p)" = "$expected" ] ||
        fail "the last command's output and then the prompt on a clean line"
    screen | grep -qF "$prompt" && fail "a key prompt stayed on the terminal"
    [ "$(modes)" = "$modes_before" ] ||
        fail "terminal modes changed: before '$modes_before', after '$(modes)'"
done

# A command still gets the keys: Ctrl+C ends it, and the shell waits for
# its key. The pane's own shell ignores them, so that it outlives the
# command as the shell does.
term=xterm-256color
open_pane interrupt "trap '' INT QUIT; cd '$work'; env TERM=$term KESTREL_DRIVES='C=$work' \
    COMSPEC= '$program'; echo STATUS=\$?; exec sleep 600"
wait_for "$desktop" "the desktop"
run_typed "echo COMMAND-STARTED; sleep 30; echo NOT-INTERRUPTED"
wait_for COMMAND-STARTED "the command running"
keys C-c
poll_up_to 100 pane_has "$pane" "$prompt" || fail "Ctrl+C did not end the command"
screen | grep -qF NOT-INTERRUPTED && fail "the command ran on after Ctrl+C"
keys x
wait_for "$desktop" "the desktop after the command"
keys e
wait_for "│ Quit │" "the Exit menu"
keys Enter
wait_for "STATUS=0" "the shell's end"
passed "PASS"
