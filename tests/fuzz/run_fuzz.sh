#!/bin/sh
# Run a fuzz target over its seed corpus for a bounded number of inputs.
# New inputs go to a scratch directory, never into the committed corpus.
fuzzer=$1
corpus=$2
work=$3
runs=${FUZZ_RUNS:-20000}
rm -rf "$work"
mkdir -p "$work"
exec "$fuzzer" -runs="$runs" -max_len=4096 -timeout=10 -artifact_prefix="$work/" "$work" "$corpus"
