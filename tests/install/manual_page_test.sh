#!/bin/sh
# Every manual page formats without a single warning from groff or man.
# Arguments: the build directory (unused), the compiler (unused), the source tree.
doc="${3:?usage: manual_page_test.sh BUILD CXX SOURCE}/doc"
status=0
for page in "$doc"/*.[1-9]; do
    warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: groff warns about $(basename "$page"):"
        echo "$warnings"
        status=1
    fi
    warnings=$(MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: man warns about $(basename "$page"):"
        echo "$warnings"
        status=1
    fi
done
[ $status -eq 0 ] && echo PASS
exit $status
