# Sourced by the terminal tests after common.sh: what tmux knows of a pane
# beyond its text (the cursor, the screen in use, the mouse modes), and mouse
# actions sent as the SGR reports a terminal would send.

# pane_state PANE FORMAT: tmux's value of the format for the pane.
pane_state() { tm display-message -p -t "$1" "$2"; }

# state_poll PANE FORMAT VALUE: wait, about 20 seconds at most, until the
# format has the value; 1 when it never does.
state_poll() {
    tries=0
    while [ $tries -lt 400 ]; do
        [ "$(pane_state "$1" "$2")" = "$3" ] && return 0
        tries=$((tries + 1))
        sleep 0.05
    done
    return 1
}

# pane_find PANE TEXT: "column row" (1-based, as mouse reports count) of
# the first place the pane shows the text; nothing when it does not.
# Every character counts one column: multibyte ones (box lines too, in the
# pane and in the text) become one byte first.
one_byte_each() { LC_ALL=C sed 's/[\xC0-\xF7][\x80-\xBF]*/?/g'; }
pane_find() {
    tm capture-pane -p -t "$1" | one_byte_each |
        LC_ALL=C awk -v text="$(printf '%s\n' "$2" | one_byte_each)" '
            { at = index($0, text) } at > 0 { print at, NR; exit }'
}

# sgr_mouse PANE BUTTON COLUMN ROW M|m: one SGR mouse report (M a press or
# motion, m a release) as raw bytes on the pane's input.
sgr_mouse() {
    # shellcheck disable=SC2046
    tm send-keys -t "$1" -H $(printf '\033[<%d;%d;%d%s' "$2" "$3" "$4" "$5" | od -An -tx1)
}

# click PANE TEXT: a left click (press and release) on the first character
# of the text where the pane shows it; 1 when it is not shown.
click() {
    set -- "$1" "$(pane_find "$1" "$2")"
    [ -n "$2" ] || return 1
    # shellcheck disable=SC2086
    set -- "$1" $2
    sgr_mouse "$1" 0 "$2" "$3" M
    sgr_mouse "$1" 0 "$2" "$3" m
}
