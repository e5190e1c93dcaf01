#!/bin/sh
# The manual page formats without a single warning from groff or man.
# Arguments: the build directory (unused), the compiler (unused), the source tree.
page="${3:?usage: manual_page_test.sh BUILD CXX SOURCE}/doc/kestrel.1"
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "FAIL: groff warns:"
    echo "$warnings"
    exit 1
fi
warnings=$(MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "FAIL: man warns:"
    echo "$warnings"
    exit 1
fi
echo PASS
