#!/bin/sh
# Run a fuzz target over its seed corpus for a bounded number of inputs.
# New inputs go to a scratch directory, never into the committed corpus.
# The target runs inside the scratch directory and is given its folders by
# relative paths, as a person starting it by hand would: a target that moves
# the process elsewhere would then fuzz nothing, and this run fails.
fuzzer=$1
corpus=$2
work=$3
runs=${FUZZ_RUNS:-20000}
rm -rf "$work"
mkdir -p "$work/new"
ln -s "$corpus" "$work/seeds"
cd "$work" || exit 1
# Crash inputs are written while the target runs, which may be in another
# folder just then (the shell's target follows the user's directory): the
# prefix names this one whatever the target's folder.
exec "$fuzzer" -runs="$runs" -max_len=4096 -timeout=10 -artifact_prefix="$(pwd)/" new seeds
