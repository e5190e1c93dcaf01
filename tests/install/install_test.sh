#!/bin/sh
# What a user and a programmer get from `cmake --install` into a fresh
# prefix: the programs run from there (and from the tree moved elsewhere),
# the help follows the locale into the installed catalogs, man finds and
# renders the manual page, and a program outside the tree builds and runs
# against the QUARTZ package after the tree was moved. The build tree is
# laid out the same way: the quick start's build/kestrel speaks the
# locale's language too.
# Arguments: the build directory and the C++ compiler it was built with.
set -u
build=$(cd "${1:?usage: install_test.sh BUILD_DIR CXX}" && pwd)
cxx=${2:?usage: install_test.sh BUILD_DIR CXX}
here=$(cd "$(dirname "$0")" && pwd)
name=install
. "$here/../tmux/common.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install" "$(cat "$work/install.log")"

for file in bin/kestrel bin/quartz-demo bin/eventview share/man/man1/kestrel.1.gz \
    share/man/man1/quartz-demo.1.gz share/man/man1/eventview.1.gz share/man/man7/quartz.7.gz \
    share/doc/kestrel/copyright share/kestrel/quartz.ini share/kestrel/nls/KESTREL.de \
    share/kestrel/nls/KESTREL.fr share/kestrel/nls/KESTREL.es include/quartz/window.h \
    include/quartz/platform/scripted_console.h lib/cmake/quartz/quartzConfig.cmake; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
for file in include/quartz/app.h include/quartz/catalog.h; do
    [ -e "$prefix/$file" ] && fail "$file is the shell's, not the toolkit's"
done

# ---- the help, in the language of the locale, from wherever the tree is
help_line() { # LANG -> the help's first translated line
    env -u NLSPATH -u LC_ALL -u LC_CTYPE KESTREL_DRIVES= LANG="$1" "$2/bin/kestrel" /? | sed -n 3p
}
check_help() { # PREFIX
    out=$(env -u NLSPATH -u LANG -u LC_ALL -u LC_CTYPE KESTREL_DRIVES= "$1/bin/kestrel" /?)
    status=$?
    [ $status -eq 0 ] || fail "kestrel /? ended with $status"
    [ "$(printf '%s\n' "$out" | sed -n 1p)" = "KESTREL 0.7" ] || fail "the help's version line" "$out"
    [ "$(printf '%s\n' "$out" | sed -n 3p)" = "  KESTREL is a TUI Shell for FreeDOS." ] ||
        fail "the English help without a locale" "$out"
    for case in "de_DE.UTF-8|  KESTREL ist eine TUI-Shell für FreeDOS." \
        "fr_FR.UTF-8|  KESTREL est un shell en mode texte (TUI) pour FreeDOS." \
        "es_ES.UTF-8|  KESTREL es un shell de texto (TUI) para FreeDOS." \
        "C.UTF-8|  KESTREL is a TUI Shell for FreeDOS." \
        "de|  KESTREL ist eine TUI-Shell für FreeDOS."; do
        lang=${case%%|*}
        expected=${case#*|}
        [ "$(help_line "$lang" "$1")" = "$expected" ] ||
            fail "the help for LANG=$lang from $1" "$(help_line "$lang" "$1")"
    done
}
check_help "$prefix"
# The build tree: the quick start's build/kestrel, a link to bin/kestrel
# beside share/, finds the catalogs there.
out=$(env -u NLSPATH -u LC_ALL -u LC_CTYPE KESTREL_DRIVES= LANG=de_DE.UTF-8 "$build/kestrel" /?)
[ "$(printf '%s\n' "$out" | sed -n 3p)" = "  KESTREL ist eine TUI-Shell für FreeDOS." ] ||
    fail "build/kestrel does not speak German from the build tree's catalogs" "$out"

# ---- the programs in a terminal
run_in_pane() { # NAME COMMAND
    open_pane "$1" "env TERM=xterm-256color LANG=C.UTF-8 KESTREL_DRIVES= $2; echo ENDED \$?; exec sleep 600" ||
        fail "tmux for $1"
}
run_in_pane demo "'$prefix/bin/quartz-demo'"
wait_for "ready" "the installed quartz-demo never showed its screen"
keys e Enter
wait_for "ENDED 0" "quartz-demo did not quit"
run_in_pane card "'$prefix/bin/eventview'"
wait_for "F10" "the installed eventview never showed its card"
keys F10
wait_for "ENDED 0" "eventview did not end"
# The shell's desktop, then Exit, Quit: in English, and in German from the
# installed catalogs that the locale picks.
for case in "C.UTF-8|Internal Applications|e" "de_DE.UTF-8|Interne Anwendungen|b"; do
    lang=${case%%|*}
    rest=${case#*|}
    title=${rest%|*}
    key=${rest##*|}
    open_pane "shell-${lang%%[._]*}" \
        "env -u NLSPATH TERM=xterm-256color LANG=$lang KESTREL_DRIVES= '$prefix/bin/kestrel'; echo ENDED \$?; exec sleep 600" ||
        fail "tmux for kestrel"
    wait_for "$title" "kestrel's desktop ($lang)"
    keys "$key" Enter
    wait_for "ENDED 0" "kestrel did not quit ($lang)"
done
pane="" # what fails from here on is no pane's

# ---- the manual page, by name from the prefix and as a file
page=$(MANPAGER=cat MANWIDTH=80 man -M "$prefix/share/man" kestrel 2>"$work/man.err")
printf '%s\n' "$page" | grep -q "^KESTREL(1)" || fail "man does not find kestrel(1)" "$page"
for heading in NAME SYNOPSIS DESCRIPTION "KEYS AND MOUSE" "THE FILE MANAGER" ENVIRONMENT FILES \
    "EXIT STATUS"; do
    printf '%s\n' "$page" | grep -q "^$heading" || fail "the page has no $heading"
done
warnings=$(MANPAGER=cat man --warnings -l "$prefix/share/man/man1/kestrel.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about the installed page" "$warnings"

# ---- the tree moved elsewhere still finds its catalogs
mv "$prefix" "$work/moved"
check_help "$work/moved"

# ---- a program outside the tree, against the moved package
cmake -S "$here/outside" -B "$work/outside" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$work/moved" >"$work/outside.log" 2>&1 ||
    fail "configuring the outside program" "$(cat "$work/outside.log")"
cmake --build "$work/outside" >>"$work/outside.log" 2>&1 ||
    fail "building the outside program" "$(cat "$work/outside.log")"
out=$("$work/outside/outside") || fail "the outside program" "$out"
printf '%s\n' "$out" | grep -q "result 253" || fail "the button's result" "$out"
echo PASS
