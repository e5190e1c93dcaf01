#!/bin/sh
# Regenerates the README's pictures as doc/pictures/NAME.svg: the demo's
# controls, and kestrel's desktop and file manager on a small sample drive,
# in English and one in German. Run it after a change to what they show.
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
out=$(cd "$out" && pwd)

# The sample drive C: the pictures show, the same on every machine.
sample=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-pictures-XXXXXX")
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/DOS" "$sample/GAMES" "$sample/UTILS"
printf 'PATH C:\\DOS;C:\\UTILS\r\n' >"$sample/AUTOEXEC.BAT"
printf 'FILES=40\r\n' >"$sample/CONFIG.SYS"
printf 'KESTREL\r\n' >"$sample/README.TXT"

# NAME SCENE [LANG]: one picture, without the user's quartz.ini or catalogs.
picture() {
    (cd "$sample" && env -u LANG -u NLSPATH -u LC_ALL ${3:+LANG=$3 NLSPATH=D:} \
        KESTREL_DRIVES="C=$sample;D=$root/nls/catalogs" "$tool" "$2" "$out/$1.svg")
    echo "$out/$1.svg"
}
picture demo-controls demo-controls
picture desktop desktop
picture file-manager file-manager
picture file-manager-edit file-manager-edit
picture file-manager-de file-manager-edit de_DE.UTF-8
