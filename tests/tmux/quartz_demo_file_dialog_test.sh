#!/bin/sh
# quartz-demo's Open File dialog browsed by the keys and by the mouse, as an
# ordinary user (nobody, when the test runs as root, to whom every
# directory is readable), under each TERM a user may have: a typed
# directory name, "..", "." entered by Ok and Refresh; Ok with no name and
# with a pattern, which leave the dialog open; a directory that can be
# entered but not read, which says so and keeps ".." to go back up; a
# directory whose path is wider than the dialog, shown by its end; and a
# file opened from there.
set -u
build=${1:?usage: quartz_demo_file_dialog_test.sh BUILD_DIR}
demo=$(cd "$build" && pwd)/quartz-demo
[ -x "$demo" ] || { echo "no $demo"; exit 1; }

name=demo-file-dialog
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/pane_state.sh"
keep_going=yes

as_user=""
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv is needed to run as nobody"; exit 1; }
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi

# Drive C: holds DOCS with a file, a subdirectory, a locked one and a
# long path.
long1=A_DIRECTORY_WITH_A_RATHER_LONG_NAME
long2=AND_ANOTHER_LONG_NAME_BELOW_IT
mkdir -p "$work/c/DOCS/SUB" "$work/c/DOCS/LOCKED" "$work/c/DOCS/$long1/$long2" || exit 1
echo note >"$work/c/DOCS/NOTE.TXT"
echo in >"$work/c/DOCS/SUB/IN.TXT"
echo secret >"$work/c/DOCS/LOCKED/SECRET.TXT"
echo deep >"$work/c/DOCS/$long1/$long2/DEEP.TXT"
chmod -R a+rX "$work" && chmod 0111 "$work/c/DOCS/LOCKED" || exit 1

# The dialog at (11, 1): the name field from (19, 3), the path on row 9 and
# the message on row 10 from column 13, the first file on row 14, the
# directories' arrow at (46, 13); Refresh, Cancel and Ok at column 60 on
# rows 3, 6 and 9. Shift+Tab from the name field reaches Ok.
name_field() { row 3 | one_byte_each | cut -c20-52 | sed 's/ *$//'; }
expect_name() {
    [ "$(name_field)" = "$1" ] || fail "${2:+$2: }the name field shows '$(name_field)', not '$1'"
}
path_shown() { row 9 | one_byte_each | cut -c14-54 | sed 's/ *$//'; }
expect_path() {
    pane_poll shows "$pane" "$1" || true
    [ "$(path_shown)" = "$1" ] || fail "${2:+$2: }the path shows '$(path_shown)', not '$1'"
}
refresh() { click 60 3; }
ok() { click 60 9; }
to_name() { click 25 3; }

for term in $terms; do
    session=$(echo "$term" | tr -d -)
    errors=$work/$session.err
    open_pane "$session" "cd '$work/c/DOCS' && env TERM=$term LANG=C.UTF-8 KESTREL_DRIVES='C=$work/c' $as_user '$demo' 2>'$errors'" ||
        exit 1
    wait_for "ready" "the demo never started" || continue
    keys d
    wait_for "Open File" "the Dialogs menu has no Open File" || continue
    keys o
    wait_for "Drives" "Open File showed no dialog" || continue
    expect_path 'C:\DOCS' "the dialog opened elsewhere"

    # A bare directory name and Ok by the mouse: the directory is entered.
    keys -l SUB
    ok
    expect_path 'C:\DOCS\SUB\' "Ok with a directory's name"
    wait_for "│IN.TXT" "SUB's file is not listed"
    expect_name "" "Ok with a directory's name"
    # ".." and Refresh: exactly one level up, nothing left in the name.
    to_name
    keys -l ..
    refresh
    wait_gone 'C:\DOCS\SUB' "Refresh with .. did not go up"
    expect_path 'C:\DOCS\' "Refresh with .."
    expect_name "" "Refresh with .."
    # "." and Ok by the keys: the dialog stays where it is, and stays open.
    to_name
    keys -l .
    keys BTab Enter
    wait_for "│NOTE.TXT" "the dialog lost its files after Ok with ."
    expect_path 'C:\DOCS\' "Ok with ."
    expect_name "" "Ok with ."
    # Ok with no name does nothing: the dialog still takes the next name.
    keys Enter Tab
    keys -l '*.TXT'
    wait_for "Name  *.TXT" "the dialog closed after Ok with no name"
    # Ok with a pattern goes to it and leaves it in the name.
    ok
    expect_path 'C:\DOCS\' "Ok with a pattern"
    expect_name "*.TXT" "Ok with a pattern"
    ! pane_has "$pane" "open:" || fail "Ok with a pattern ended the dialog"
    to_name
    keys Delete Delete Delete Delete Delete

    # A directory that can be entered but not read, by the drop-down.
    click 46 13
    wait_for "LOCKED  " "the drop-down shows no LOCKED"
    click_on "LOCKED  "
    wait_for "Unable to read directory" "the unreadable directory said nothing"
    expect_path 'C:\DOCS\LOCKED' "the locked directory"
    click 46 13
    wait_for "│..  " "the locked directory kept no way up"
    click_on "..  "
    wait_gone "Unable to read directory" "the message stayed after going up"
    expect_path 'C:\DOCS' "up from the locked directory"
    wait_for "│NOTE.TXT" "the files are not listed again"
    # The same by the keys: its name and Ok, then ".." and Ok.
    to_name
    keys -l LOCKED
    keys BTab Enter
    wait_for "Unable to read directory" "Ok with the unreadable directory's name said nothing"
    expect_path 'C:\DOCS\LOCKED\' "the locked directory by its name"
    keys Tab
    keys -l ..
    keys BTab Enter
    wait_gone "Unable to read directory" "the message stayed after .. and Ok"
    expect_path 'C:\DOCS\' "up from the locked directory by .."

    # A path wider than the dialog shows its end; a file there opens.
    to_name
    keys -l "$long1\\$long2"
    refresh
    expect_path "...G_NAME\\$long2\\" "a long path"
    wait_for "│DEEP.TXT" "the long directory's file is not listed"
    click 15 14
    wait_for "Name  DEEP.TXT" "the file did not go into the name field"
    to_name
    keys BTab Enter
    wait_for "open: C:\\DOCS\\$long1\\AND_ANOTHER" "Ok did not open the file"

    quit_demo "$errors"
done

passed "quartz-demo: the Open File dialog enters typed directories, keeps a way up and shows long paths"
