#!/bin/sh
# Host names in the user's language on a real terminal, under three
# terminal types, with LANG=de_DE.UTF-8: the file manager speaks German and
# lists Grüße.txt (UTF-8 on the host) as such; a tree holding names of every
# kind (letters code page 437 lacks, bytes that are not UTF-8, a backslash,
# a colon, a line feed) is copied to another drive, where it equals its
# source by `diff -r`, and deleted there completely; New Directory typed
# Größe makes that directory on the host.
# Argument: the build directory (it holds kestrel).
set -u
build=$(cd "$1" && pwd)
program=$build/kestrel
catalogs=$(cd "$(dirname "$0")/../../nls/catalogs" && pwd)
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=names
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# make_tree DIR: a folder of names of every kind, each file holding its name.
make_tree() {
    mkdir -p "$1/Ordner$(printf '\001')"
    for entry in "Grüße.txt" "café" "ñandú" "Москва.txt" "東京" "smile 😀.png" \
        "$(printf 'bad \377\376')" 'back\slash' "co:lon" "$(printf 'line\nfeed')" \
        "$(printf 'Ordner\001')/Привет.txt"; do
        printf '%s\n' "$entry" >"$1/$entry"
    done
}

# choose ENTRY: the file list (which has the keyboard) marks the entry
# "<DIR>  ENTRY" or "<FILE> ENTRY" with the cursor keys, without opening
# it: a choice of the entry chosen last opens it, and that is the first
# one right after a listing.
choose() {
    index=$(screen | grep -E '<(DIR>  |FILE> )' | grep -nF -e "<DIR>  $1 " -e "<FILE> $1 " |
        head -1 | cut -d: -f1)
    [ -n "$index" ] || { fail "$1 is not listed"; return 1; }
    if [ "$index" -eq 1 ]; then
        keys Down Up
    else
        i=1
        while [ $i -lt "$index" ]; do
            keys Down
            i=$((i + 1))
        done
    fi
}

for term in $terms; do
    session=$(echo "$term" | tr -c 'a-z0-9\n' '_')
    c=$work/$session/c
    d=$work/$session/d
    mkdir -p "$c/SRC" "$d"
    make_tree "$c/SRC/TREE"
    make_tree "$work/$session/pristine"
    printf 'Grüße\n' >"$c/SRC/Grüße.txt"
    printf 'kept\n' >"$d/KEEP.TXT"
    open_pane "$session" "cd '$c/SRC' && env TERM=$term LANG=de_DE.UTF-8 \
        KESTREL_DRIVES='C=$c;D=$d;E=$catalogs' NLSPATH='E:' COMSPEC= '$program' \
        2>'$work/$session.err'; echo STATUS=\$?; exec sleep 600"
    wait_for "Interne Anwendungen  Beenden" "the desktop in German"

    keys i
    wait_for "│ Dateimanager │" "the applications menu"
    keys Enter
    wait_for "│Dateimanager│" "the file manager window"
    wait_for "Datei  Bearbeiten  Ansicht  Gehe zu" "the German menus"
    wait_for "<FILE> Grüße.txt" "Grüße.txt listed with its letters"
    wait_for "│ C:\\SRC " "the current directory"

    # Copy of the tree, the Edit menu opened with the mouse.
    keys F6 Tab Tab
    choose TREE
    click_on Bearbeiten
    wait_for "│ Ausschneiden " "the Edit menu"
    keys Down Enter
    wait_gone "│ Ausschneiden " "the Edit menu closed"
    keys Tab Down Enter
    wait_for "│ D:\\ " "drive D: entered"
    keys Tab Tab b
    wait_for "│ Ausschneiden " "the Edit menu by its key"
    keys Down Down Enter
    wait_for "<DIR>  TREE" "the pasted tree listed"
    diff -r "$c/SRC/TREE" "$d/TREE" >"$work/$session.diff" 2>&1 ||
        fail "the copied tree differs from its source" "$(cat "$work/$session.diff")"

    # The copy deleted whole; the file beside it stays.
    keys Tab Tab
    choose TREE
    keys Tab b
    wait_for "│ Ausschneiden " "the Edit menu for Delete"
    keys Down Down Down Down Down Enter
    wait_gone "<DIR>  TREE" "the tree deleted"
    [ -e "$d/TREE" ] && fail "the tree is not deleted completely" "$(ls -laR "$d/TREE")"
    [ "$(cat "$d/KEEP.TXT")" = kept ] || fail "the file beside the tree changed"
    diff -r "$c/SRC/TREE" "$work/$session/pristine" >/dev/null || fail "the source changed"

    # New Directory, typed in German.
    keys d
    wait_for "│ Neues Verzeichnis " "the File menu"
    keys Down Enter
    wait_for "Name des Verzeichnisses:" "the New Directory prompt"
    keys -l 'Größe'
    wait_for "Größe" "the typed name in the field"
    keys Tab Tab Enter
    wait_for "<DIR>  Größe" "the new directory listed"
    [ -d "$d/Größe" ] || fail "New Directory made no Größe on the host" "$(ls "$d")"

    # Quit from the desktop's Exit menu, in German too.
    keys F6 b
    wait_for "│ KESTREL beenden │" "the Exit menu"
    keys Enter
    wait_for "STATUS=0" "the end after Quit"
    no_diagnostics "$work/$session.err" kestrel
done
passed "PASS"
