#!/bin/bash
# kestrel side by side with its peers in one run, every figure the best of
# several alternating rounds (RACE_ROUNDS, 3 unless set):
#
#   listing  entering a directory of 100,000 files until it is listed, in an
#            80x25 terminal (a private tmux server, TERM=xterm-256color):
#            kestrel, nnn and mc, and `ls -la` of the same directory; wall
#            time, CPU time, and the system calls per entry
#   keys     CPU time and bytes to the terminal per key in that list, for a
#            move within the view and for a Down that scrolls it; kestrel's
#            CPU per move in a list of 10 beside one of 100,000; the peak
#            resident memory with the big list shown
#   tree     delete of a tree of 10,000 files against `rm -rf` (wall, CPU,
#            system calls per file), its copy against `cp -r` and the copy
#            of a 1 GiB file against `cp` (wall time)
#
# Run by hand on the release build: tools/speed-race.sh build [PART...]
# (all three parts when none is named). It needs tmux and perl; system
# calls are counted by the kernel's tracepoint through perf (as root), else
# by strace, which leaves out calls it does not know. A peer that is
# missing is installed with apt-get when the script runs as root
# (apt-get install -y nnn mc); otherwise its column says "absent" and no
# ratio is given for it. CPU times are the kernel's own per-thread
# accounting (/proc/PID/task/*/schedstat) for the programs in tmux, and
# bash's `time` for the commands.
set -u
build=$(cd "${1:?usage: speed-race.sh BUILD_DIR [listing] [keys] [tree]}" && pwd)
shift
parts=${*:-listing keys tree}
program=$build/kestrel
runner=$build/tests/bench/treeops_run
rounds=${RACE_ROUNDS:-3}
[ -x "$program" ] || { echo "kestrel not built in $build"; exit 1; }
name=race
. "$(dirname "$0")/../tests/tmux/common.sh"
. "$(dirname "$0")/../tests/tmux/pane_state.sh"

BIG_ENTRIES=100000
KEYS=60

# ---------------------------------------------------------------- helpers

# have PROGRAM PACKAGE: the peer is there, installed now if it can be.
have() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "installing $2 (apt-get install -y $2) ..."
        apt-get install -y "$2" >"$work/apt-$2.log" 2>&1
    fi
    command -v "$1" >/dev/null 2>&1 && return 0
    echo "$1 is absent (apt-get install $2 installs it): its column stays empty"
    return 1
}

now_ns() { date +%s%N; }

# cpu_ns PID: CPU time the process has used, all its threads, in ns.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { print t + 0 }'; }

# settle PID: wait until the process has used no CPU for 300 ms.
settle() {
    local before after tries=60
    after=$(cpu_ns "$1")
    while [ $tries -gt 0 ]; do
        before=$after
        sleep 0.3
        after=$(cpu_ns "$1")
        [ "$after" = "$before" ] && return 0
        tries=$((tries - 1))
    done
}

peak_kb() { awk '/^VmHWM/ { print $2 }' /proc/"$1"/status; }

# best NAME VALUE: keep the smallest value seen for the figure.
declare -A figure
best() {
    local old=${figure[$1]:-}
    if [ -z "$old" ] || awk -v a="$2" -v b="$old" 'BEGIN { exit !(a < b) }'; then
        figure[$1]=$2
    fi
}

ms() { awk -v ns="$1" 'BEGIN { printf "%.0f", ns / 1e6 }'; }
us() { awk -v ns="$1" 'BEGIN { printf "%.0f", ns / 1e3 }'; }

# ratio A B: A / B to two places, or "-" when either is missing.
ratio() {
    if [ -z "${1:-}" ] || [ -z "${2:-}" ]; then
        echo "-"
        return
    fi
    awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2fx", a / b }'
}

# row_out LABEL UNIT KEY_KESTREL KEY_NNN KEY_MC KEY_TOOL TOOL: one line of
# the table, with the ratios of kestrel to each peer.
row_out() {
    local k=${figure[$3]:-} n=${figure[$4]:-} m=${figure[$5]:-} t=${figure[$6]:-}
    local against="vs nnn $(ratio "$k" "$n"), vs mc $(ratio "$k" "$m")"
    [ "$7" = - ] || against="$against, vs $7 $(ratio "$k" "$t")"
    printf '%-46s %10s %10s %10s %12s   %s\n' "$1 ($2)" "${k:--}" "${n:-absent}" "${m:-absent}" \
        "${t:--}" "$against"
}

# ------------------------------------------------------- the file manager

# A directory of 100,000 empty files (BIG) and one of 10 (SMALL), each in
# a parent of its own beside an empty ZZZ, which the programs that sort
# list after it, so that they start with it under their cursor.
make_directories() {
    mkdir -p "$work/big/BIG" "$work/small/SMALL" "$work/big/ZZZ" "$work/small/ZZZ" "$work/home"
    (cd "$work/big/BIG" && seq -f 'ENTRY%g.TXT' 0 $((BIG_ENTRIES - 1)) | xargs touch)
    (cd "$work/small/SMALL" && seq -f 'ENTRY%g.TXT' 0 9 | xargs touch)
}

# open_in KIND PARENT ENTRY: the program in an 80x25 pane in PARENT, its
# cursor on ENTRY, ready for Enter to open it; sets pane and pid.
open_in() {
    local kind=$1 parent=$2 entry=$3
    tm kill-session -t "$kind" 2>/dev/null
    local env="cd '$parent' && exec env TERM=xterm-256color HOME='$work/home'"
    case $kind in
    kestrel)
        open_pane kestrel "$env KESTREL_DRIVES='C=$parent' '$program'"
        wait_for "Internal Applications" "kestrel's desktop" || return 1
        keys i
        wait_for "│ File Manager │" "the applications menu" || return 1
        keys Enter
        wait_for "<DIR>  $entry" "the file manager's listing" || return 1
        keys F6 Tab Tab
        # The entry chosen once (its attributes shown), so that Enter opens
        # it: kestrel lists in the directory's own order.
        if [ "$(row_of "<DIR>  $entry")" -lt "$(row_of "<DIR>  ZZZ")" ]; then
            keys Down Up
        else
            keys Down
        fi
        ;;
    nnn)
        open_pane nnn "$env nnn"
        wait_for "$entry" "nnn's listing" || return 1
        ;;
    mc)
        open_pane mc "$env mc -u"
        wait_for "/.." "mc's panels" || return 1
        keys Down
        ;;
    esac
    sleep 0.5
    pid=$(flag pane_pid)
}

# enter KIND PID: Enter on the directory under the cursor; records the
# wall time until an entry of it shows and the CPU time it took.
enter() {
    local kind=$1 pid=$2 start cpu shown
    settle "$pid"
    cpu=$(cpu_ns "$pid")
    start=$(now_ns)
    keys Enter
    local deadline=$((start + 60000000000))
    until pane_has "$pane" "ENTRY" || [ "$(now_ns)" -gt $deadline ]; do :; done
    shown=$(now_ns)
    settle "$pid"
    best "enter_wall_$kind" $(((shown - start)))
    best "enter_cpu_$kind" $(($(cpu_ns "$pid") - cpu))
}

# press_keys KIND PID KEY COUNT TAG: the key COUNT times, one at a time; records
# the CPU time per key and the bytes the program wrote for each (the
# median and the largest).
press_keys() {
    local kind=$1 pid=$2 key=$3 count=$4 tag=$5 out=$work/out-$1 cpu i size last=0
    : >"$out"
    tm pipe-pane -O -t "$pane" "cat >>'$out'"
    settle "$pid"
    cpu=$(cpu_ns "$pid")
    : >"$work/sizes"
    for ((i = 0; i < count; i++)); do
        keys "$key"
        sleep 0.05
        size=$(stat -c %s "$out")
        echo $((size - last)) >>"$work/sizes"
        last=$size
    done
    settle "$pid"
    best "cpu_${tag}_$kind" $((($(cpu_ns "$pid") - cpu) / count))
    tm pipe-pane -t "$pane"
    best "bytes_median_${tag}_$kind" "$(sort -n "$work/sizes" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
    best "bytes_max_${tag}_$kind" "$(sort -n "$work/sizes" | tail -1)"
}

ls_la() {
    local start cpu
    TIMEFORMAT='%R %U %S'
    cpu=$({ time ls -la "$work/big/BIG" >/dev/null; } 2>&1)
    best enter_wall_ls "$(echo "$cpu" | awk '{ printf "%.0f", $1 * 1e9 }')"
    best enter_cpu_ls "$(echo "$cpu" | awk '{ printf "%.0f", ($2 + $3) * 1e9 }')"
}

# moves KIND TAG: Down and Up five times each, twice, within the view (the
# cursor starts on the first entry), measured as TAG.
moves() {
    local i
    for i in 1 2; do
        press_keys "$1" "$pid" Down 5 "$2"
        press_keys "$1" "$pid" Up 5 "$2"
    done
}

race_file_managers() {
    local kinds="kestrel" kind round i
    have nnn nnn && kinds="$kinds nnn"
    have mc mc && kinds="$kinds mc"
    make_directories
    for ((round = 1; round <= rounds; round++)); do
        echo "round $round of $rounds: $kinds, ls -la"
        for kind in $kinds; do
            open_in "$kind" "$work/big" BIG || exit 1
            if [[ " $parts " == *" listing "* ]]; then
                enter "$kind" "$pid"
            else
                keys Enter
                wait_for ENTRY "the big listing" || exit 1
            fi
            if [[ " $parts " == *" keys "* ]]; then
                moves "$kind" view
                # Past the last row every program shows: from there on
                # every Down scrolls the view.
                for ((i = 0; i < 30; i++)); do
                    keys Down
                    sleep 0.02
                done
                press_keys "$kind" "$pid" Down 30 scroll
                best "peak_$kind" "$(peak_kb "$pid")"
            fi
            tm kill-session -t "$kind"
        done
        if [[ " $parts " == *" listing "* ]] && [ $round = $rounds ]; then
            # System calls per entry, counted apart from the timed runs.
            for kind in $kinds; do
                open_in "$kind" "$work/big" BIG || exit 1
                settle "$pid"
                calls_of "$pid"
                keys Enter
                wait_for ENTRY "the big listing" || exit 1
                settle "$pid"
                calls_end
                figure[calls_$kind]=$(awk -v c="$counted" -v n=$BIG_ENTRIES 'BEGIN { printf "%.2f", c / n }')
                tm kill-session -t "$kind"
            done
        fi
        if [[ " $parts " == *" keys "* ]]; then
            open_in kestrel "$work/small" SMALL || exit 1
            keys Enter
            wait_for ENTRY "the list of 10" || exit 1
            moves kestrel small
            tm kill-session -t kestrel
        fi
        ls_la
    done
    echo
    printf '%-46s %10s %10s %10s %12s\n' "measure" kestrel nnn mc coreutils
    local k p
    for k in enter_wall enter_cpu; do
        for p in kestrel nnn mc ls; do
            [ -n "${figure[${k}_$p]:-}" ] && figure[${k}_$p]=$(ms "${figure[${k}_$p]}")
        done
    done
    if [[ " $parts " == *" listing "* ]]; then
        row_out "enter 100,000 files until listed, wall" ms enter_wall_kestrel enter_wall_nnn \
            enter_wall_mc enter_wall_ls "ls -la"
        row_out "enter 100,000 files until listed, CPU" ms enter_cpu_kestrel enter_cpu_nnn \
            enter_cpu_mc enter_cpu_ls "ls -la"
        row_out "system calls per entry, entering it" calls calls_kestrel calls_nnn calls_mc - -
    fi
    if [[ " $parts " == *" keys "* ]]; then
        for k in cpu_view cpu_scroll cpu_small; do
            for p in kestrel nnn mc; do
                [ -n "${figure[${k}_$p]:-}" ] && figure[${k}_$p]=$(us "${figure[${k}_$p]}")
            done
        done
        row_out "CPU per key, 100,000 entries, move in view" us cpu_view_kestrel cpu_view_nnn \
            cpu_view_mc - -
        row_out "CPU per Down key that scrolls the view" us cpu_scroll_kestrel cpu_scroll_nnn \
            cpu_scroll_mc - -
        row_out "bytes per key, move in view, median" bytes bytes_median_view_kestrel \
            bytes_median_view_nnn bytes_median_view_mc - -
        row_out "bytes per key, move in view, largest" bytes bytes_max_view_kestrel \
            bytes_max_view_nnn bytes_max_view_mc - -
        row_out "bytes per Down key that scrolls, median" bytes bytes_median_scroll_kestrel \
            bytes_median_scroll_nnn bytes_median_scroll_mc - -
        row_out "peak resident memory, 100,000 listed" kB peak_kestrel peak_nnn peak_mc - -
        echo "kestrel CPU per move in view: list of 10 ${figure[cpu_small_kestrel]} us," \
            "list of 100,000 ${figure[cpu_view_kestrel]} us," \
            "$(ratio "${figure[cpu_view_kestrel]}" "${figure[cpu_small_kestrel]}")"
    fi
}

# ------------------------------------------------------------------ trees

# A tree of 100 directories of 100 files (200 bytes to 8 KiB each) and a
# file of 1 GiB, all on the disk before anything is timed.
make_trees() {
    mkdir -p "$work/drive"
    perl -e '
        my ($top) = @ARGV;
        mkdir "$top/TREE";
        for my $d (0 .. 99) {
            mkdir "$top/TREE/DIR$d";
            for my $f (0 .. 99) {
                my $size = 200 + ($d * 131 + $f * 977) % 8000;
                open my $out, ">", "$top/TREE/DIR$d/FILE$f.TXT" or die;
                print $out chr(65 + ($d + $f) % 26) x $size;
                close $out;
            }
        }
        open my $big, ">", "$top/BIG.BIN" or die;
        my $block = join "", map { chr(($_ * 7) % 251) } 0 .. (1 << 20) - 1;
        print $big $block for 1 .. 1024;
        close $big;' "$work/drive"
    sync
}

# timed NAME COMMAND...: wall and CPU (user + system) of the command.
timed() {
    local tag=$1 result
    shift
    TIMEFORMAT='%R %U %S'
    result=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    best "wall_$tag" "$(echo "$result" | awk '{ printf "%.0f", $1 * 1000 }')"
    best "cpu_$tag" "$(echo "$result" | awk '{ printf "%.0f", ($2 + $3) * 1000 }')"
}

# System calls are counted by the kernel's own tracepoint where perf can
# read it (strace leaves out calls it does not know, such as getxattrat).
count_with_perf() {
    perf stat -e raw_syscalls:sys_enter -x, -o "$work/perf-probe" true >/dev/null 2>&1 &&
        grep -q '^[0-9]' "$work/perf-probe"
}

# calls COMMAND...: the system calls the command makes, its children too.
calls() {
    if count_with_perf; then
        perf stat -e raw_syscalls:sys_enter -x, -o "$work/perf" "$@" >/dev/null 2>&1
        awk -F, '/raw_syscalls/ { print $1 }' "$work/perf"
    else
        strace -f -c -o "$work/strace" "$@" >/dev/null 2>&1
        awk '$NF == "total" { print $(NF - 2) }' "$work/strace"
    fi
}

# calls_of PID: start counting the process's system calls; calls_end
# stops and sets `counted` to the count.
calls_of() {
    rm -f "$work/perf" "$work/strace"
    if count_with_perf; then
        perf stat -e raw_syscalls:sys_enter -x, -o "$work/perf" -p "$1" >/dev/null 2>&1 &
    else
        strace -f -c -o "$work/strace" -p "$1" >/dev/null 2>&1 &
    fi
    counter=$!
    sleep 1
}
calls_end() {
    kill -INT $counter
    wait $counter
    if [ -s "$work/perf" ]; then
        counted=$(awk -F, '/raw_syscalls/ { print $1 }' "$work/perf")
    else
        counted=$(awk '$NF == "total" { print $(NF - 2) }' "$work/strace")
    fi
}

doomed() {
    rm -rf "$work/drive/DOOMED"
    cp -r "$work/drive/TREE" "$work/drive/DOOMED"
    sync
}

removed() {
    rm -rf "$work/drive/$1"
    sync
}

race_trees() {
    [ -x "$runner" ] || { echo "treeops_run not built in $build/tests/bench"; exit 1; }
    local drives="C=$work/drive" round
    make_trees
    for ((round = 1; round <= rounds; round++)); do
        echo "round $round of $rounds: delete, copy of the tree, copy of 1 GiB"
        # Each goes first in every other round: what the disk still does
        # after the step before (such as freeing a deleted tree) falls on
        # both alike.
        local order="kestrel peer"
        [ $((round % 2)) = 0 ] && order="peer kestrel"
        for who in $order; do
            doomed
            if [ $who = kestrel ]; then
                timed delete_kestrel "$runner" "$drives" delete 'C:\DOOMED'
            else
                timed delete_rm rm -rf "$work/drive/DOOMED"
            fi
        done
        for who in $order; do
            removed COPY
            if [ $who = kestrel ]; then
                timed copy_kestrel "$runner" "$drives" copy 'C:\TREE' 'C:\COPY'
            else
                timed copy_cp cp -r "$work/drive/TREE" "$work/drive/COPY"
            fi
        done
        removed COPY
        for who in $order; do
            removed BIG.CPY
            if [ $who = kestrel ]; then
                timed bigcopy_kestrel "$runner" "$drives" copyfile 'C:\BIG.BIN' 'C:\BIG.CPY'
            else
                timed bigcopy_cp cp "$work/drive/BIG.BIN" "$work/drive/BIG.CPY"
            fi
        done
        removed BIG.CPY
    done
    local files=10000 k r
    doomed
    k=$(calls "$runner" "$drives" delete 'C:\DOOMED')
    doomed
    r=$(calls rm -rf "$work/drive/DOOMED")
    echo
    printf '%-46s %10s %12s   %s\n' "measure" kestrel coreutils "kestrel / coreutils"
    printf '%-46s %10s %12s   %s\n' "delete 10,000 files, wall (ms)" "${figure[wall_delete_kestrel]}" \
        "${figure[wall_delete_rm]}" "$(ratio "${figure[wall_delete_kestrel]}" "${figure[wall_delete_rm]}") (rm -rf)"
    printf '%-46s %10s %12s   %s\n' "delete 10,000 files, CPU (ms)" "${figure[cpu_delete_kestrel]}" \
        "${figure[cpu_delete_rm]}" "$(ratio "${figure[cpu_delete_kestrel]}" "${figure[cpu_delete_rm]}") (rm -rf)"
    printf '%-46s %10s %12s   %s\n' "delete 10,000 files, system calls per file" \
        "$(awk -v c="$k" -v f=$files 'BEGIN { printf "%.2f", c / f }')" \
        "$(awk -v c="$r" -v f=$files 'BEGIN { printf "%.2f", c / f }')" "$(ratio "$k" "$r") (rm -rf)"
    printf '%-46s %10s %12s   %s\n' "copy of the tree, wall (ms)" "${figure[wall_copy_kestrel]}" \
        "${figure[wall_copy_cp]}" "$(ratio "${figure[wall_copy_kestrel]}" "${figure[wall_copy_cp]}") (cp -r; speed $(ratio "${figure[wall_copy_cp]}" "${figure[wall_copy_kestrel]}"))"
    printf '%-46s %10s %12s   %s\n' "copy of a 1 GiB file, wall (ms)" "${figure[wall_bigcopy_kestrel]}" \
        "${figure[wall_bigcopy_cp]}" "$(ratio "${figure[wall_bigcopy_kestrel]}" "${figure[wall_bigcopy_cp]}") (cp; speed $(ratio "${figure[wall_bigcopy_cp]}" "${figure[wall_bigcopy_kestrel]}"))"
}

for part in $parts; do
    case $part in listing | keys | tree) ;; *)
        echo "unknown part $part (listing, keys, tree)"
        exit 2
        ;;
    esac
done
case " $parts " in *" listing "* | *" keys "*) race_file_managers ;; esac
case " $parts " in *" tree "*) race_trees ;; esac
