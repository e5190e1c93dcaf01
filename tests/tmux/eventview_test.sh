#!/bin/sh
# eventview end to end in a private tmux server: keys and mouse reports come
# out as the right PC events, the test card shows bright backgrounds, the
# idle program uses no processor time, a resize repaints, and F10 gives the
# terminal back as it was.
# Argument: the build directory.
set -u
build=$1
bin="$build/eventview"
name=eventview
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"
keep_going=yes

[ -x "$bin" ] || { echo "no $bin"; exit 1; }

# Without a terminal the display reads as monochrome: the program refuses.
"$bin" </dev/null >"$work/refused.out" 2>"$work/refused.err"
status=$?
[ $status -eq 1 ] || fail "without a terminal the exit status is $status, not 1"
grep -q "needs a colour text display" "$work/refused.err" || fail "no refusal message"

open_pane test "echo BEFORE-MARKER; read go; env TERM=tmux-256color '$bin' 2>'$work/stderr'; echo EXIT=\$?; read end" 100 30
# Start the program once the pane has settled with the normal screen's text.
wait_for BEFORE-MARKER "the pane's start" || exit 1
keys Enter
wait_for "eventview: keys and mouse" "the test card" || exit 1
pid=$(pgrep -P "$(flag pane_pid)")
[ -n "$pid" ] || fail "no eventview process"

[ "$(flag alternate_on)" = 1 ] || fail "not on the alternate screen"
[ "$(flag cursor_flag)" = 0 ] || fail "the hidden cursor shows"

# Control bytes in video memory show as their glyphs and never act: the card
# rows of 00h-1Fh and a row holding "ESC [ 2 J", SO and a title command
# appear as drawn, and the rows above them were not cleared.
[ "$(row 0)" = "eventview: keys and mouse are logged below; F10 ends" ] ||
    fail "title row: $(row 0)"
row 1 | grep -qF -- " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼ " || fail "row 00h: $(row 1)"
row 2 | grep -qF -- "►◄↕‼¶§▬↨↑↓→←∟↔▲▼ " || fail "row 10h: $(row 2)"
[ "$(row 17)" = "←[2J ♫←]2;HIJACKED•" ] || fail "escape row: $(row 17)"
[ "$(flag pane_title)" != HIJACKED ] || fail "a cell set the window title"
[ "$(flag mouse_any_flag)" = 1 ] || fail "any-motion mouse mode is off"
[ "$(flag mouse_sgr_flag)" = 1 ] || fail "SGR mouse mode is off"

# tmux key name, then the line eventview must log for it.
while read -r key expected; do
    keys "$key"
    wait_for "$expected" "the key $key"
done <<'EOF'
a key ascii=61 scan=1E
Z key ascii=5A scan=2C
7 key ascii=37 scan=08
Enter key ascii=0D scan=1C
Escape key ascii=1B scan=01
BSpace key ascii=08 scan=0E
Tab key ascii=09 scan=0F
BTab key ascii=00 scan=0F
Up key ascii=00 scan=48
Left key ascii=00 scan=4B
Home key ascii=00 scan=47
End key ascii=00 scan=4F
PPage key ascii=00 scan=49
NPage key ascii=00 scan=51
IC key ascii=00 scan=52
DC key ascii=00 scan=53
F1 key ascii=00 scan=3B
F5 key ascii=00 scan=3F
F11 key ascii=00 scan=85
F12 key ascii=00 scan=86
M-x key ascii=00 scan=2D
M-1 key ascii=00 scan=78
M-= key ascii=00 scan=83
C-a key ascii=01 scan=1E
C-c key ascii=03 scan=2E
C-Up key ascii=00 scan=8D
EOF

# Mouse reports as the terminal sends them (hex bytes), then the logged event;
# the wheel comes out as notches, positive towards the user.
while read -r bytes expected; do
    # shellcheck disable=SC2046
    keys -H $(echo "$bytes" | tr , ' ')
    wait_for "$expected" "the mouse bytes $bytes"
done <<'EOF'
1b,5b,3c,30,3b,31,33,3b,34,4d mouse x=12 y=3 kind=1
1b,5b,3c,30,3b,31,33,3b,34,6d mouse x=12 y=3 kind=3
1b,5b,3c,33,35,3b,32,31,3b,36,4d mouse x=20 y=5 kind=0
1b,5b,3c,30,3b,33,31,3b,36,4d mouse x=30 y=5 kind=1
1b,5b,3c,33,32,3b,33,33,3b,37,4d mouse x=32 y=6 kind=2
1b,5b,3c,30,3b,33,33,3b,37,6d mouse x=32 y=6 kind=3
1b,5b,4d,20,53,2b mouse x=50 y=10 kind=1
1b,5b,4d,23,53,2b mouse x=50 y=10 kind=3
1b,5b,3c,36,35,3b,31,31,3b,34,4d mouse x=10 y=3 kind=4 wheel=+1
1b,5b,3c,36,34,3b,31,32,3b,34,4d mouse x=11 y=3 kind=4 wheel=-1
EOF

# Idle: no processor time while nothing happens. The interval is spent here
# on other checks and a pause, never waiting for the program.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
tm capture-pane -p -e -t "$pane" >"$work/colours"
sleep 1
after=$(ticks)
echo "idle: $before -> $after ticks"
[ $((after - before)) -le 2 ] || fail "idle program used $((after - before)) ticks"

# The colour block: bright backgrounds as SGR 100-107, dark ones 40-47.
grep -qE "$(printf '\033')\[([0-9;]*;)?10[0-7](;[0-9;]*)?m" "$work/colours" ||
    fail "no bright background in the test card"
grep -qE "$(printf '\033')\[([0-9;]*;)?4[1-7](;[0-9;]*)?m" "$work/colours" ||
    fail "no dark background in the test card"
grep -qF "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" "$work/colours" || fail "code page 437 row B0 missing"

# A resize repaints what fits.
tm resize-window -t "$pane" -x 60 -y 20
wait_for "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■" "the repaint after shrinking"
[ "$(row 0)" = "eventview: keys and mouse are logged below; F10 ends" ] ||
    fail "title row wrong after shrinking: $(row 0)"
tm resize-window -t "$pane" -x 100 -y 30
keys q
wait_for "key ascii=71 scan=10" "input after growing again"

# F10 ends it and the terminal is as it was.
keys F10
wait_for "EXIT=" "F10 ends eventview"
screen | grep -qF "EXIT=0" || fail "exit status: $(screen | grep EXIT=)"
[ "$(flag alternate_on)" = 0 ] || fail "still on the alternate screen"
[ "$(flag mouse_any_flag)" = 0 ] || fail "any-motion mouse mode left on"
[ "$(flag mouse_sgr_flag)" = 0 ] || fail "SGR mouse mode left on"
[ "$(flag cursor_flag)" = 1 ] || fail "cursor left hidden"
screen | grep -qF BEFORE-MARKER || fail "the normal screen did not come back"
screen | grep -qF "eventview: keys" && fail "the test card stayed on the normal screen"
no_diagnostics "$work/stderr" eventview
passed "eventview: all checks passed"
