#!/bin/sh
# The README's pictures come out of tools/make-pictures.sh as SVG files
# that show what the programs show.
# Arguments: the build directory, the compiler (unused), the source tree.
set -u
build=${1:?usage: pictures_test.sh BUILD CXX SOURCE}
source=${3:?usage: pictures_test.sh BUILD CXX SOURCE}
out=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-pictures-XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $1"
    exit 1
}

"$source/tools/make-pictures.sh" "$build" "$out" >/dev/null || fail "make-pictures.sh"

# SCENE TEXT...: the scene's picture is a whole SVG of the 80 x 25 screen
# and shows each text (one word: glyphs run between blanks and colour
# changes, such as a title's hot-key letter).
shows() {
    picture=$out/$1.svg
    shift
    [ -s "$picture" ] || fail "no $picture"
    head -n 1 "$picture" | grep -q '^<svg .*width="800" height="500"' || fail "$picture: not an 80 x 25 SVG"
    [ "$(tail -n 1 "$picture")" = "</svg>" ] || fail "$picture: unfinished"
    [ "$(grep -c '<text' "$picture")" = "$(grep -c '</text>' "$picture")" ] || fail "$picture: broken text"
    for text in "$@"; do
        grep -q ">$text</text>" "$picture" || fail "$picture does not show $text"
    done
}
shows demo-controls Controls Check Green Close
shows desktop Applications Manager Run
shows file-manager Manager "&lt;DIR&gt;" AUTOEXEC.BAT "Item" "Attributes:"
shows file-manager-edit Change Attribute Archive Hidden Read System
shows file-manager-de Dateimanager Ausschneiden "Attribute" "ändern" Schreibgeschützt Eintragsattribute:
# The focused check button in the menu's blue, the frames drawn as lines.
grep -q 'fill="#0000aa">Check</text>' "$out/demo-controls.svg" || fail "the focused button's colour"
grep -q '<path d="M' "$out/demo-controls.svg" || fail "no frame lines"
echo PASS
