#!/bin/sh
# eventview on lesser terminals, in a private tmux server: on an 8-colour
# terminal type bright foregrounds are bold and no bright colour code is
# sent; under a locale naming another character set (installed or not) the
# line-drawing set and plain characters stand in for the glyphs and no UTF-8
# is written.
# Argument: the build directory.
set -u
build=$1
bin="$build/eventview"
name=lesser
. "$(dirname "$0")/common.sh"
keep_going=yes
esc=$(printf '\033')

# Start eventview in a new session, the current pane, with the given
# environment settings.
start() {
    session=$1
    shift
    open_pane "$session" "echo READY; read go; \
        env -u LC_ALL -u LC_CTYPE -u LANG $* '$bin' 2>'$work/$session.err'; read end" 100 30
    wait_for READY "$session: the pane's start" || return 1
    tm pipe-pane -t "$pane" -o "cat >'$work/$session.raw'"
    keys Enter
    wait_for "eventview: keys and mouse" "$session: the test card" || return 1
}

[ -x "$bin" ] || { echo "no $bin"; exit 1; }

# 8 colours (xterm's terminfo says colors#8); LANG is a catalog language,
# which names no character set, so glyphs are still written as UTF-8.
if start eight TERM=xterm LANG=de; then
    tm capture-pane -p -e -t "$pane" >"$work/eight.colours"
    # The title is bright white on blue: bold, white, blue.
    title=$(sed -n 1p "$work/eight.colours")
    prefix=${title%%eventview*}
    params=" $(printf '%s' "$prefix" | tr -s "$esc[;m" '    ') "
    for want in 1 37 44; do
        case "$params" in
        *" $want "*) ;;
        *) fail "8 colours: title attributes '$params' lack $want" ;;
        esac
    done
    grep -qE "$esc\[([0-9;]*;)?(9[0-7]|10[0-7])(;[0-9;]*)?m" "$work/eight.colours" &&
        fail "8 colours: a bright colour code was sent"
    row 12 | grep -qF "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" || fail "8 colours: row B0h is $(row 12)"
fi

# A locale naming ISO-8859-1 (whether or not the machine has it installed).
if start latin TERM=tmux-256color LC_ALL=C.ISO-8859-1 LANG=en_US.UTF-8; then
    # Box lines and shades come from the line-drawing set (shift out, the
    # set's letters, shift in); the glyphs it lacks are plain characters.
    tm capture-pane -p -e -t "$pane" >"$work/latin.cells"
    so=$(printf '\016')
    si=$(printf '\017')
    grep -qF "${so}aaaxuuukkuxkjjjk${si}" "$work/latin.cells" ||
        fail "latin: row B0h is $(sed -n 13p "$work/latin.cells" | cat -v)"
    case "$(row 1)" in
    " ???\`??~"*) ;;
    *) fail "latin: row 00h is $(row 1)" ;;
    esac
    # Nothing in the frames is UTF-8: no box-drawing, block or arrow sequence.
    for lead in '\342\224' '\342\225' '\342\226' '\342\206' '\342\230'; do
        if LC_ALL=C grep -q "$(printf "$lead")" "$work/latin.raw"; then
            fail "latin: UTF-8 written ($(printf "$lead" | od -An -tx1))"
        fi
    done
    [ -s "$work/latin.raw" ] || fail "latin: nothing recorded from the pane"
fi

for session in eight latin; do
    no_diagnostics "$work/$session.err" "$session: eventview"
done
passed "lesser terminals: all checks passed"
