#!/bin/sh
# Makes the two Debian packages as a user would (a release build with the
# default compiler, then cpack -G DEB) into OUT, for the tests that check
# them: OUT/build is the build tree, OUT/*.deb the packages.
# Arguments: the source tree and OUT. Status 77 (skipped) without dpkg-deb.
set -u
source=${1:?usage: packages.sh SOURCE OUT}
out=${2:?usage: packages.sh SOURCE OUT}
command -v dpkg-deb >/dev/null 2>&1 || { echo "SKIP: no dpkg-deb"; exit 77; }

rm -rf "$out"
mkdir -p "$out"
log=$out/packages.log
step() { # WHAT COMMAND...
    what=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        echo "FAIL: $what"
        cat "$log"
        exit 1
    fi
}
step "configuring the release build" cmake -S "$source" -B "$out/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_TESTS=OFF -DKESTREL_BENCHMARKS=OFF
step "the release build" cmake --build "$out/build" --parallel 4
step "cpack -G DEB" sh -c 'cd "$1" && cpack -G DEB -B "$2"' sh "$out/build" "$out"
for package in kestrel libquartz-dev; do
    [ -n "$(ls "$out/${package}_"*.deb 2>/dev/null)" ] || {
        echo "FAIL: cpack made no $package package"
        cat "$log"
        exit 1
    }
done
ls "$out"/*.deb
echo PASS
