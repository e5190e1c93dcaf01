#!/bin/sh
# The help of kestrel in the user's language on a real terminal: with a
# POSIX locale, the German, French and Spanish catalogs are picked and
# their accented letters (code page 437 in the catalogs) read as letters in
# the UTF-8 pane, under each terminal type.
# Argument: the build directory (it holds kestrel).
build=$(cd "$1" && pwd)
program=$build/kestrel
catalogs=$(cd "$(dirname "$0")/../../nls/catalogs" && pwd)
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=language
. "$(dirname "$0")/common.sh"

fail() {
    echo "FAIL: $1"
    echo "---- pane ----"
    tm capture-pane -p -t "$2" 2>/dev/null
    exit 1
}

n=0
for term in tmux-256color screen-256color xterm-256color; do
    for case in "de_DE.UTF-8|KESTREL ist eine TUI-Shell für FreeDOS.|OHNE JEDE GEWÄHRLEISTUNG" \
        "fr_FR.UTF-8|KESTREL est un shell en mode texte (TUI) pour FreeDOS.|SANS AUCUNE GARANTIE" \
        "es_ES.UTF-8|KESTREL es un shell de texto (TUI) para FreeDOS.|sin ninguna garantía"; do
        lang=${case%%|*}
        rest=${case#*|}
        first=${rest%%|*}
        second=${rest#*|}
        n=$((n + 1))
        pane=p$n
        tm -f /dev/null new-session -d -s "$pane" -x 80 -y 25 \
            "env TERM=$term LANG=$lang KESTREL_DRIVES='C=$catalogs' NLSPATH='C:' '$program' /?; echo HELP-END; exec sleep 600" ||
            fail "tmux" "$pane"
        pane_poll shows "$pane" "HELP-END" || fail "the help never ended ($term, $lang)" "$pane"
        screen=$(tm capture-pane -p -t "$pane")
        printf '%s\n' "$screen" | grep -qxF "  $first" || fail "\"$first\" ($term, $lang)" "$pane"
        printf '%s\n' "$screen" | grep -qF "$second" || fail "\"$second\" ($term, $lang)" "$pane"
        tm kill-session -t "$pane"
    done
done
echo PASS
