#!/bin/sh
# A drive setting that cannot be used stops kestrel in a real terminal
# before it takes the screen: one line on the error stream naming the bad
# element, status 1, and not one byte of terminal control written.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=drives
. "$(dirname "$0")/common.sh"

for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    open_pane "$session" "echo READY; read go; \
        env TERM=$term KESTREL_DRIVES='C=$work/typo' '$program'; echo STATUS=\$?; exec sleep 600"
    wait_for READY "the pane's start"
    tm pipe-pane -t "$pane" -o "cat >'$work/$session.raw'"
    keys Enter
    wait_for "STATUS=1" "the program's end"
    expected="READY

kestrel: KESTREL_DRIVES: \"C=$work/typo\": no such folder
STATUS=1"
    [ "$(screen | sed -n 1,4p)" = "$expected" ] || fail "not the one line naming the element"
    # The recording ends with what the pane wrote last: the status line.
    poll grep -q STATUS "$work/$session.raw" || fail "nothing recorded from the pane"
    if grep -q "$(printf '\033')" "$work/$session.raw"; then
        fail "terminal control was written:" "$(cat -v "$work/$session.raw")"
    fi
done
passed "PASS"
