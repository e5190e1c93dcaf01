#!/bin/sh
# Regenerates the README's pictures: every scene the screenshot tool knows,
# as doc/pictures/SCENE.svg. Run it after a change to what they show.
#     tools/make-pictures.sh [BUILD_DIR [OUTPUT_DIR]]
# The build directory defaults to the release build, build/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/doc/pictures}
tool=$build/screenshot
if [ ! -x "$tool" ]; then
    echo "make-pictures: no $tool; build first (cmake --build --preset default)" >&2
    exit 1
fi
mkdir -p "$out"
# The pictures do not depend on the machine: no catalog, no quartz.ini of
# the user's, C: at the output directory.
cd "$out"
for scene in $("$tool" --list | cut -d' ' -f1); do
    env -u LANG -u NLSPATH KESTREL_DRIVES="C=$out" "$tool" "$scene" "$out/$scene.svg"
    echo "$out/$scene.svg"
done
