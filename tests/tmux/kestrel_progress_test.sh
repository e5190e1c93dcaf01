#!/bin/sh
# A long Paste as a user meets it, under three terminal types: a tree of
# many files pasted on another drive shows, after about half a second, the
# progress window over the file manager (what it does, the entry at hand,
# the entries done, Cancel); Escape, or under the other terminals a click on
# Cancel, stops it: the window goes, a message says where it stopped, and
# what was copied is there, the rest is not. The tree's files are empty, so
# the copy is long for its many entries (seconds even on a fast machine) and
# costs no disk space; the terminals share it.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=progress
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

count=200000
c=$work/c
mkdir -p "$c/TREE"
(cd "$c/TREE" && seq -f 'F%06g' $count | xargs touch)
stop_by=key
for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    d=$work/$session/d
    mkdir -p "$d"
    open_pane "$session" "cd '$c' && env TERM=$term KESTREL_DRIVES='C=$c;D=$d' COMSPEC= '$program'; \
        echo STATUS=\$?; exec sleep 600"
    wait_for "Internal Applications  Exit" "the desktop"
    keys i
    wait_for "│ File Manager │" "the applications menu"
    keys Enter
    wait_for "<DIR>  TREE" "the listing of C:\\"
    keys F6

    # TREE chosen in the file list, then Edit, Copy from the menu bar.
    keys Tab Tab Enter Tab
    keys e Down Enter
    # D: chosen and entered in the drive list; Edit, Paste.
    keys Tab Down Enter
    wait_for "│ D:\\ " "drive D: entered"
    keys Tab Tab
    keys e Down Down Enter

    wait_for "│Paste│" "the progress window"
    wait_for "Copying:" "what the window says it does"
    wait_for "│TREE\\F" "the entry at hand"
    wait_for "Entries: " "the entries done"
    wait_for "Cancel" "the Cancel button"
    [ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows over the progress window"
    if [ $stop_by = key ]; then
        keys Escape
        stop_by=click
    else
        click_on Cancel
    fi
    wait_for "Paste stopped at TREE" "the message after the stop"
    wait_gone "Copying:" "the progress window gone"
    copied=$(find "$d/TREE" -type f | wc -l)
    [ "$copied" -gt 0 ] && [ "$copied" -lt $count ] ||
        fail "$copied of $count entries were there after the stop"
    keys Enter
    wait_gone "Paste stopped at" "the message closed"
    wait_for "<DIR>  TREE" "the pasted part listed"

    # Quit from the desktop's Exit menu.
    keys F6 e
    wait_for "│ Quit │" "the Exit menu"
    keys Enter
    wait_for "STATUS=0" "the end after Quit"
done
passed "PASS"
