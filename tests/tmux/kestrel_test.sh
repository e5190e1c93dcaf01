#!/bin/sh
# The kestrel program in a real terminal: "/?" prints the help on the normal
# screen, and started plainly the shell shows its desktop until Quit ends it
# with status 0, printing nothing and leaving the terminal exactly as it was
# (screen contents, terminal modes, line settings).
# Argument: the build directory (it holds kestrel).
build=$(cd "$1" && pwd)
program=$build/kestrel
if [ ! -x "$program" ]; then
    echo "kestrel not built in $build"
    exit 1
fi
name=start
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"

# The terminal modes a program can leave behind.
modes() {
    pane_state "$pane" '#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag} #{mouse_button_flag} #{mouse_all_flag} #{mouse_standard_flag} #{mouse_sgr_flag} #{mouse_utf8_flag} #{origin_flag} #{wrap_flag} #{focus_flag}'
}

# The pane's script: the help, then (after a key, so the modes can be read
# first) the shell itself; each run's status and the line settings before
# and after are printed on the normal screen.
cat >"$work/run.sh" <<EOF
cd '$work'
export TERM=xterm-256color KESTREL_DRIVES='C=$work'
unset LANG NLSPATH
'$program' /?
echo "HELP-STATUS=\$?"
echo READY
read line
before=\$(stty -g)
'$program'
echo "START-STATUS=\$?"
[ "\$before" = "\$(stty -g)" ] && echo LINE-SETTINGS-KEPT
echo DONE
exec sleep 600
EOF

open_pane t "sh '$work/run.sh'"

wait_for "READY" "the help run"
help=$(screen | sed -n '1,7p')
expected_help="KESTREL 0.7

  KESTREL is a TUI Shell for FreeDOS.

  This program comes with ABSOLUTELY NO WARRANTY.
  Usage: KESTREL [/?]    /? shows this help.
HELP-STATUS=0"
[ "$help" = "$expected_help" ] || fail "the help text on the normal screen"

modes_before=$(modes)
keys Enter
wait_for "Internal Applications  Exit" "the desktop"
[ "$(flag cursor_flag)" = 0 ] || fail "the cursor shows on the desktop"
keys e
wait_for "│ Quit │" "the Exit menu"
keys Enter
wait_for "DONE" "the shell's end"
# The eighth line is READY, the ninth the empty line the key left; nothing
# may come between it and the status.
shown=$(screen | sed -n '1,12p')
expected_screen="$expected_help
READY

START-STATUS=0
LINE-SETTINGS-KEPT
DONE"
[ "$shown" = "$expected_screen" ] || fail "the screen after the shell ended"
[ "$(modes)" = "$modes_before" ] ||
    fail "terminal modes changed: before '$modes_before', after '$(modes)'"
passed "PASS"
