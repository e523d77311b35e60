#!/usr/bin/env bash
# Sound effects reach a sound server: a private PulseAudio server with a null sink, the game's
# four-piece puzzle played with `sound TRUE` and the shipped sound table, and the sink's monitor
# recorded. Every join must be heard: a sound starts within the limit after each join's trace
# line, loud enough to count. First, the drag sound set (as a player may set it in their own
# SOUND.TXT) both to wait and to repeat: a sound that repeats until the button is released is
# never waited for, so a drag is handled within 2 s. Skipped (exit 77) where no sound server can
# run here.
source "$PELTO_E2E_LIB"

skip() { echo "SKIP: $*" >&2; exit 77; }
: "${PELTO_AUDIO_PROBE:?PELTO_AUDIO_PROBE must name the audio_probe tool}"
start_pulse 2>"$E2E_TMP/pulse-why" || skip "$(cat "$E2E_TMP/pulse-why")"

start_x
row_settings FALSE
printf 'sound\tTRUE\ntrace\tTRUE\n' >> "$GAME/PELTORC.TXT"
[ -f "$GAME/SOUND/SOUND.TXT" ] && [ -f "$GAME/SOUND/joint.wav" ] || fail "the game folder has no SOUND folder"

# The monitor, as the probe reads it: mono, 16 bits, small blocks so that times are close. The
# recording is kept beside the screenshots (raw samples, 44.1 kHz) for a listen.
parec -d pelto_null.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=5 \
    2>"$E2E_TMP/parec.err" | tee "$E2E_ART/sound-heard.s16" | "$PELTO_AUDIO_PROBE" > "$E2E_TMP/heard.txt" &
PROBE_PID=$!
on_exit "pkill -P $$ parec"
# The monitor takes a moment to deliver its first samples; what comes before is not heard.
for _ in $(seq 1 100); do
    [ -s "$E2E_ART/sound-heard.s16" ] && break
    sleep 0.1
done
[ -s "$E2E_ART/sound-heard.s16" ] || skip "the sound server's monitor delivers nothing"

# Times of trace lines matching $1, in milliseconds of the boot-time clock (each line begins
# with "%7ld.%3ld", seconds and milliseconds).
trace_times() {
    grep -- "$1" "$GAME/PELTOTR.TXT" | sed -E 's/^ *([0-9]+)\. *([0-9]+) .*/\1 \2/' |
        awk '{ printf "%d\n", $1 * 1000 + $2 }' | sort -n
}

# --- a drag sound that waits and repeats ------------------------------------------------------
cp "$GAME/SOUND/SOUND.TXT" "$E2E_TMP/SOUND.TXT"
# A later line for the same event wins.
printf 'move\t1\t0\t1\tSOUND\\move.wav\n' >> "$GAME/SOUND/SOUND.TXT"
start_four_pieces "waiting drag sound"
piece_places "$win" "$pic"
read -r _ _ x y _ _ _ _ <<< "${PIECES[1]}"
drag "$x" $((y + 30)) $((x + 60)) $((y + 90))
send_keys "$win" Escape
wait_game_end 20 || fail "the game with the waiting drag sound did not end"
first=$(trace_times ' IDM_DRAW$' | head -n 1)
release=$(trace_times ' IDM_SELECT_END$' | tail -n 1)
[ -n "$first" ] && [ -n "$release" ] || fail "no drag in the trace log"
echo "the drag with a waiting, repeating sound took $((release - first)) ms from its first step"
# The helper's own pointer moves take under a second.
[ $((release - first)) -le 2000 ] || fail "the drag took $((release - first)) ms: the repeating sound was waited for"
cp "$E2E_TMP/SOUND.TXT" "$GAME/SOUND/SOUND.TXT"
rm -f "$GAME/PELTOTR.TXT"

# --- the four-piece game, heard ------------------------------------------------------------------
start_four_pieces
piece_places "$win" "$pic"
play_four_pieces_to_the_end "$win" sound
[ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC"
sleep 0.3
kill "$(pgrep -P $$ parec)" 2>/dev/null || true
wait "$PROBE_PID" 2>/dev/null || true
cp "$E2E_TMP/heard.txt" "$E2E_ART/sound-heard.txt"
cp "$GAME/PELTOTR.TXT" "$E2E_ART/sound-trace.txt"
cp "$E2E_TMP/stderr" "$E2E_ART/sound-stderr.txt"

peak=$(sed -n 's/^peak //p' "$E2E_TMP/heard.txt")
[ -n "$peak" ] || fail "the probe heard nothing at all"
echo "peak level: $peak of 32767"
[ "$peak" -ge 3000 ] || fail "the recording is (nearly) silent: peak $peak"

# The joins, and the start of play (the cutting step after the last piece plays its jingle).
mapfile -t joins < <(trace_times ' joint start')
[ "${#joins[@]}" -eq 3 ] || fail "expected 3 joins in the trace log, found ${#joins[@]}"
play_start=$(trace_times ' IDM_INIT_DISP 4$' | tail -n 1)
[ -n "$play_start" ] || fail "no last cutting step in the trace log"
mapfile -t onsets < <(sed -n 's/^onset //p' "$E2E_TMP/heard.txt")
limit=${PELTO_SOUND_LATENCY_LIMIT_MS:-150}
for j in "$play_start" "${joins[@]}"; do
    best=""
    for o in "${onsets[@]}"; do
        d=$(awk -v o="$o" -v j="$j" 'BEGIN { d = o - j; if (d >= -1 && d <= 1000) printf "%.1f", d }')
        if [ -n "$d" ]; then best=$d; break; fi
    done
    what=$([ "$j" = "$play_start" ] && echo "start of play" || echo "join")
    [ -n "$best" ] || fail "no sound after the $what at $j ms (onsets: ${onsets[*]})"
    echo "$what at $j ms: sound after $best ms"
    awk -v d="$best" -v l="$limit" 'BEGIN { exit !(d <= l) }' || fail "the $what's sound came $best ms late (limit $limit)"
done
