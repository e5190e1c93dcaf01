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

n=0
for term in $terms; do
    for case in "de_DE.UTF-8|KESTREL ist eine TUI-Shell für FreeDOS.|OHNE JEDE GEWÄHRLEISTUNG" \
        "fr_FR.UTF-8|KESTREL est un shell en mode texte (TUI) pour FreeDOS.|SANS AUCUNE GARANTIE" \
        "es_ES.UTF-8|KESTREL es un shell de texto (TUI) para FreeDOS.|sin ninguna garantía"; do
        lang=${case%%|*}
        rest=${case#*|}
        first=${rest%%|*}
        second=${rest#*|}
        n=$((n + 1))
        open_pane "p$n" \
            "env TERM=$term LANG=$lang KESTREL_DRIVES='C=$catalogs' NLSPATH='C:' '$program' /?; echo HELP-END; exec sleep 600" ||
            fail "tmux"
        wait_for "HELP-END" "the help's end, $lang"
        help=$(screen)
        printf '%s\n' "$help" | grep -qxF "  $first" || fail "\"$first\" ($lang)"
        printf '%s\n' "$help" | grep -qF "$second" || fail "\"$second\" ($lang)"
        tm kill-session -t "$pane"
    done
done
passed PASS
