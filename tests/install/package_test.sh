#!/bin/sh
# The two Debian packages as they land on a machine, unpacked into a
# scratch root (dpkg -x): each holds its own part and nothing of the
# other's, and kestrel depends on no development package; the programs run
# from there, the shell's help in the language of the locale from the
# package's catalogs; every program has a manual page and every page
# renders without a warning; the CMake package names nothing by an
# absolute path, and a program outside the tree (with the example of
# quartz(7)) builds and runs against the -dev package's contents alone.
# Arguments: the build directory (its packages/ holds the packages), the
# compiler (unused: the packages are built with the default one), the
# source tree (unused).
set -u
packages=${1:?usage: package_test.sh BUILD_DIR}/packages
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $1"
    [ $# -gt 1 ] && printf '%s\n' "$2"
    exit 1
}

kestrel=$(ls "$packages"/kestrel_*.deb 2>/dev/null)
dev=$(ls "$packages"/libquartz-dev_*.deb 2>/dev/null)
[ -n "$kestrel" ] && [ -n "$dev" ] || fail "the two packages are not in $packages"

# ---- what each package holds, and what it depends on
has() { # PACKAGE-CONTENTS PATH...: every path is in the listing
    contents=$1
    shift
    for path in "$@"; do
        printf '%s\n' "$contents" | grep -q " \./$path\$" || fail "no $path" "$contents"
    done
}
lacks() { # PACKAGE-CONTENTS PREFIX...: nothing under the prefixes
    contents=$1
    shift
    for prefix in "$@"; do
        printf '%s\n' "$contents" | grep -q " \./$prefix" && fail "$prefix is in the wrong package" "$contents"
    done
    return 0
}
programs=$(dpkg-deb -c "$kestrel")
has "$programs" usr/bin/kestrel usr/bin/quartz-demo usr/bin/eventview \
    usr/share/man/man1/kestrel.1.gz usr/share/man/man1/quartz-demo.1.gz \
    usr/share/man/man1/eventview.1.gz usr/share/kestrel/quartz.ini \
    usr/share/kestrel/nls/KESTREL.de usr/share/kestrel/nls/KESTREL.fr \
    usr/share/kestrel/nls/KESTREL.es usr/share/doc/kestrel/copyright \
    usr/share/doc/kestrel/changelog.gz usr/share/doc/kestrel/README.md
lacks "$programs" usr/include/ usr/lib/ usr/share/man/man7/
toolkit=$(dpkg-deb -c "$dev")
has "$toolkit" usr/include/quartz/window.h usr/include/quartz/platform/scripted_console.h \
    usr/lib/libquartz_dialogs.a usr/lib/libquartz_platform.a usr/lib/cmake/quartz/quartzConfig.cmake \
    usr/share/man/man7/quartz.7.gz usr/share/doc/libquartz-dev/copyright \
    usr/share/doc/libquartz-dev/changelog.gz
lacks "$toolkit" usr/bin/ usr/share/kestrel/ usr/share/man/man1/
depends=$(dpkg-deb -f "$kestrel" Depends)
case "$depends" in
*-dev*) fail "kestrel depends on a development package: $depends" ;;
esac
case "$(dpkg-deb -f "$dev" Depends)" in
*libncurses-dev*) ;;
*) fail "libquartz-dev does not depend on libncurses-dev" "$(dpkg-deb -f "$dev" Depends)" ;;
esac
version=$(dpkg-deb -f "$kestrel" Version)
[ "$(dpkg-deb -f "$dev" Version)" = "$version" ] || fail "the packages' versions differ"

root=$work/root
dpkg -x "$kestrel" "$root" && dpkg -x "$dev" "$root" || fail "dpkg -x"
usr=$root/usr
[ "$(zcat "$usr/share/doc/kestrel/changelog.gz" | sed -n '1s/^kestrel (\([^)]*\)).*/\1/p')" = "$version" ] ||
    fail "the changelog's last version is not the package's $version"

# ---- the programs, from the scratch root
help() { # LANG: the shell's help
    env -u NLSPATH -u LC_ALL -u LC_CTYPE KESTREL_DRIVES= LANG="$1" "$usr/bin/kestrel" /?
}
out=$(help C) || fail "kestrel /? ended with $?" "$out"
[ "$(printf '%s\n' "$out" | sed -n 1p)" = "KESTREL $version" ] || fail "the help's version line" "$out"
[ "$(printf '%s\n' "$out" | sed -n 3p)" = "  KESTREL is a TUI Shell for FreeDOS." ] || fail "the English help" "$out"
out=$(help de_DE.UTF-8)
[ "$(printf '%s\n' "$out" | sed -n 3p)" = "  KESTREL ist eine TUI-Shell für FreeDOS." ] ||
    fail "the German help from the package's catalogs" "$out"
# Stripped, the others still run: without a terminal they say what they need.
for case in "quartz-demo|quartz-demo needs a colour text display." \
    "eventview|eventview: needs a colour text display"; do
    program=${case%%|*}
    errors=$("$usr/bin/$program" </dev/null 2>&1 >/dev/null)
    status=$?
    [ $status -eq 1 ] && [ "$errors" = "${case#*|}" ] ||
        fail "$program without a terminal: status $status" "$errors"
done

# ---- the manual pages: one for every program, each rendering cleanly
for program in "$usr"/bin/*; do
    [ -e "$usr/share/man/man1/$(basename "$program").1.gz" ] || fail "$(basename "$program") has no page"
done
for page in "$usr"/share/man/man*/*.gz; do
    name=$(basename "$page" .gz)
    title=$(printf '%s' "${name%.*}" | tr '[:lower:]' '[:upper:]')"(${name##*.})"
    text=$(MANPAGER=cat MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err")
    [ -s "$work/man.err" ] && fail "man warns about $name" "$(cat "$work/man.err")"
    printf '%s\n' "$text" | sed -n 1p | grep -q "^$title " || fail "$name does not render" "$text"
done

# ---- the CMake package, moved to the scratch root
absolute=$(grep -nE '(["; ])/[^")]' "$usr"/lib/cmake/quartz/*.cmake)
[ -z "$absolute" ] || fail "the CMake package names absolute paths" "$absolute"
# The example of quartz(7) as the page shows it, its roff escapes undone.
zcat "$usr/share/man/man7/quartz.7.gz" | sed -n '/^\.EX$/,/^\.EE$/p' | sed -e '1d;$d' \
    -e 's/\\-/-/g' -e 's/\\(dq/"/g' >"$work/example.cpp"
[ -s "$work/example.cpp" ] || fail "quartz(7) has no example"
cmake -S "$here/outside" -B "$work/outside" -G Ninja -DCMAKE_PREFIX_PATH="$usr" \
    -DQUARTZ_EXAMPLE="$work/example.cpp" >"$work/outside.log" 2>&1 ||
    fail "configuring the outside program" "$(cat "$work/outside.log")"
cmake --build "$work/outside" >>"$work/outside.log" 2>&1 ||
    fail "building the outside program" "$(cat "$work/outside.log")"
out=$("$work/outside/outside") || fail "the outside program" "$out"
printf '%s\n' "$out" | grep -q "result 253" || fail "the button's result" "$out"
"$work/outside/example" || fail "the example of quartz(7) ended with $?"
echo PASS
