# Sourced by the terminal tests after common.sh (whose conventions hold
# here too): what tmux knows of a pane beyond its text (the cursor, the
# screen in use, the mouse modes), where the pane shows a text, and mouse
# actions sent as the SGR reports a terminal would send.

# pane_state PANE FORMAT: tmux's value of the format for the pane.
pane_state() { tm display-message -p -t "$1" "$2"; }

# state_poll PANE FORMAT VALUE: wait, about 20 seconds at most, until the
# format has the value; 1 when it never does.
state_is() { [ "$(pane_state "$1" "$2")" = "$3" ]; }
state_poll() { poll state_is "$@"; }

# flag NAME: the current pane's value of one of tmux's pane flags, such as
# cursor_flag or alternate_on.
flag() { pane_state "$pane" "#{$1}"; }

# expect_state FORMAT VALUE WHY: wait until the current pane's format has
# the value; a failure when it never does.
expect_state() {
    state_poll "$pane" "$1" "$2" ||
        fail "$3: $1 is $(pane_state "$pane" "$1"), not $2"
}

# expect_cursor COLUMN ROW [WHY]: wait until the cursor shows at the cell;
# a failure when it never does.
expect_cursor() {
    set -- "1 $1 $2" "${3:-}" '#{cursor_flag} #{cursor_x} #{cursor_y}'
    state_poll "$pane" "$3" "$1" ||
        fail "${2:+$2: }the cursor is '$(pane_state "$pane" "$3")', not '$1' (shown, column, row)"
}

# pane_find TEXT: the cell (COLUMN ROW) of the first place the current pane
# shows the text; nothing when it does not. Every character counts one
# column: multibyte ones (box lines too, in the pane and in the text)
# become one byte first.
one_byte_each() { LC_ALL=C sed 's/[\xC0-\xF7][\x80-\xBF]*/?/g'; }
pane_find() {
    screen | one_byte_each |
        text=$(printf '%s\n' "$1" | one_byte_each) LC_ALL=C awk '
            { at = index($0, ENVIRON["text"]) } at > 0 { print at - 1, NR - 1; exit }'
}

# row_of TEXT: the row of the first line the current pane shows the text
# on; nothing when it does not.
row_of() { pane_find "$1" | cut -d' ' -f2; }

# mouse BUTTON COLUMN ROW M|m: one SGR mouse report at the cell (M a press
# or motion, m a release), which counts columns and rows from 1. The button
# codes: 0 the left button, 32 a motion with it held, 35 a motion with no
# button, 65 the wheel turned down a notch.
mouse() { send_bytes '\033[<%d;%d;%d%s' "$1" $(($2 + 1)) $(($3 + 1)) "$4"; }

# press, drag, release, click, point_at, wheel_down COLUMN ROW: the left
# button pressed at the cell, moved there held, released there, pressed
# and released there; the pointer moved there with no button; the wheel
# turned a notch down there.
press() { mouse 0 "$1" "$2" M; }
drag() { mouse 32 "$1" "$2" M; }
release() { mouse 0 "$1" "$2" m; }
click() {
    press "$1" "$2"
    release "$1" "$2"
}
point_at() { mouse 35 "$1" "$2" M; }
wheel_down() { mouse 65 "$1" "$2" M; }

# drag_from_to COLUMN ROW COLUMN ROW: the left button pressed at the first
# cell, moved held to the second and released there.
drag_from_to() {
    press "$1" "$2"
    drag "$3" "$4"
    release "$3" "$4"
}

# click_on TEXT: a click on the first character of the text where the
# current pane shows it; a failure when it is not shown.
click_on() {
    set -- "$1" "$(pane_find "$1")"
    [ -n "$2" ] || {
        fail "nothing to click: $1"
        return 1
    }
    # shellcheck disable=SC2086
    click $2
}
