#!/bin/sh
# lintian finds no error and no warning in either Debian package; every tag
# it reports, informational ones included, is printed for the record.
# Arguments: the build directory (its packages/ holds the packages), the
# compiler (unused), the source tree (unused). Status 77 (skipped) without
# lintian.
set -u
packages=${1:?usage: lintian_test.sh BUILD_DIR}/packages
command -v lintian >/dev/null 2>&1 || { echo "SKIP: no lintian (.ci/run installs it)"; exit 77; }
kestrel=$(ls "$packages"/kestrel_*.deb 2>/dev/null)
dev=$(ls "$packages"/libquartz-dev_*.deb 2>/dev/null)
[ -n "$kestrel" ] && [ -n "$dev" ] || { echo "FAIL: the two packages are not in $packages"; exit 1; }

report=$(lintian --fail-on error,warning --display-info --pedantic "$kestrel" "$dev" 2>&1)
status=$?
printf '%s\n' "$report" | grep -v "running with root privileges"
# Status 2 is a tag that fails, 1 lintian's own failure; an E: or W: line
# fails whatever the status says.
if [ $status -ne 0 ] || printf '%s\n' "$report" | grep -q "^[EW]:"; then
    echo "FAIL: lintian ended with $status"
    exit 1
fi
echo PASS
