#!/usr/bin/env bash
# kill -9 at a random moment of a 1000-piece game with moves: how old is the game that the next
# start offers? Each trial starts a new game (1000 pieces of a 1000 x 750 photo drawn by
# gen_assets --photo), drags pieces about for a random 2 to 40 seconds, kills the game with
# SIGKILL and takes the play lost: from the first drag that the saved game does not hold (the
# first one at or after its elapsed seconds) to the kill, in the title's play seconds (a drag
# that hits no piece counts as a change too, so the figure errs on the long side). Then it
# starts the game again and waits for the offer.
# Usage: bench/autosave/kill_trials.sh [BUILD_DIR] [TRIALS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
trials=${2:-20}
work=$(mktemp -d)
xpid="" gpid=""
cleanup() { [ -n "$gpid" ] && kill -9 "$gpid" 2>/dev/null; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
cp -r "$build/game" "$work/game"
cd "$work/game"
"$build/tools/gen_assets" --photo 1000 750 "$work/photo.bmp"

# The title's play clock in seconds ("... H時M分S秒"); -1 when it shows none.
title_seconds() {
    [[ $1 =~ ([0-9]+)時([0-9]+)分([0-9]+)秒$ ]] || { echo -1; return; }
    echo $((BASH_REMATCH[1] * 3600 + BASH_REMATCH[2] * 60 + BASH_REMATCH[3]))
}
wait_name() {
    local id
    for _ in $(seq 1 "${2:-300}"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

good=0
ages=()
for trial in $(seq 1 "$trials"); do
    rm -f PELTODT.TXT
    printf 'piece_num\t1000\nstretch_size\t0\nkaiten\tFALSE\nhanten\tFALSE\nimage\tFALSE\ndtsave\tTRUE\nview\tFALSE\tFALSE\tdata\nback_type\t1\nwin_left\t0\nwin_top\t0\nwin_width\t1900\nwin_height\t1000\n' > PELTORC.TXT
    ./pelto "$work/photo.bmp" >/dev/null 2>&1 &
    gpid=$!
    win=$(wait_name "ｐｅｌｔｏ|pelto")
    for _ in $(seq 1 300); do [[ $(xdotool getwindowname "$win") == *残り*秒 ]] && break; sleep 0.1; done
    run_for=$((2 + RANDOM % 39))
    end=$((SECONDS + run_for))
    shown=0
    drags=()
    while [ $SECONDS -lt $end ]; do
        x=$((50 + RANDOM % 1700)) y=$((80 + RANDOM % 850))
        t=$(title_seconds "$(xdotool getwindowname "$win")")
        [ "$t" -ge 0 ] && shown=$t
        drags+=("$shown")
        xdotool mousemove $x $y mousedown 1 sleep 0.05 mousemove $((x + 30)) $((y + 20)) sleep 0.05 \
            mousemove $((x + 60)) $((y + 40)) sleep 0.05 mouseup 1
        t=$(title_seconds "$(xdotool getwindowname "$win")")
        [ "$t" -ge 0 ] && shown=$t
        sleep 0.$((RANDOM % 5))
    done
    t=$(title_seconds "$(xdotool getwindowname "$win")")
    [ "$t" -ge 0 ] && shown=$t
    kill -9 "$gpid"; wait "$gpid" 2>/dev/null || true; gpid=""
    elap=$(sed -n 's/^elap=//p' PELTODT.TXT 2>/dev/null || true)
    offered=no
    if [ -n "$elap" ]; then
        ./pelto >/dev/null 2>&1 &
        gpid=$!
        wait_name "pelto 継続確認" 100 >/dev/null && offered=yes
        kill -9 "$gpid"; wait "$gpid" 2>/dev/null || true; gpid=""
    fi
    # The first drag at or after the save's seconds is the first change it may lack.
    first=$shown
    for d in "${drags[@]}"; do
        if [ -n "$elap" ] && [ "$d" -ge "$elap" ]; then first=$d; break; fi
    done
    age=$(( shown - first ))
    [ -n "$elap" ] || age=$shown
    ok=no
    [ "$offered" = yes ] && [ "$age" -le 10 ] && { ok=yes; good=$((good + 1)); }
    ages+=("$age")
    echo "trial $trial: played ${run_for} s, killed at ${shown} s of play, saved at ${elap:-none} s, offered $offered: ${age} s lost, $ok"
done
echo "$good of $trials trials offered a game no older than 10 s; seconds lost: $(printf '%s\n' "${ages[@]}" | sort -n | tr '\n' ' ')"
