#!/bin/sh
# Peak resident memory of kestrel with a directory of 13,500 entries listed
# in its file manager, in a real terminal (a private tmux server). Run by
# hand on the release build: tests/bench/kestrel_memory.sh build
# Prints the peak (VmHWM) and fails when it is over 5 MB.
set -u
build=$(cd "${1:?usage: kestrel_memory.sh BUILD_DIR}" && pwd)
program=$build/kestrel
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
entries=13500
limit_kb=5120
name=memory
. "$(dirname "$0")/../tmux/common.sh"
. "$(dirname "$0")/../tmux/pane_state.sh"

mkdir "$work/BIG"
i=0
while [ $i -lt $entries ]; do
    : >"$work/BIG/ENTRY$i.TXT"
    i=$((i + 1))
done

open_pane m "cd '$work/BIG' && exec env TERM=xterm-256color KESTREL_DRIVES='C=$work' '$program'"
wait_for "Internal Applications" "the desktop"
pid=$(flag pane_pid)
keys i Enter
wait_for "<FILE> ENTRY" "the listing"
# Through the whole list and back, so every row has been drawn.
keys F6 Tab Tab End Home
wait_for "Item Attributes:" "the list's cursor on an entry"
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
listed=$(ls "$work/BIG" | wc -l)
keys F6 e Enter
echo "kestrel peak resident memory: $peak kB with $listed entries listed (limit $limit_kb kB)"
[ "$peak" -le $limit_kb ]
