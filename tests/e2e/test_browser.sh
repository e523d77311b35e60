#!/usr/bin/env bash
# The picture browser on a real X server, without a window manager and under openbox: a start
# without a picture shows the strip with the thumbnails of data/; a click on one starts a puzzle
# whose title names that picture; 一覧から選択... shows the strip again; 背景 → 画像（並べる）
# shows the background pictures, and a click on one changes the desk's background. After every
# browser action F1 still shows the position map (the game keys keep working).
source "$PELTO_E2E_LIB"
start_x
# The strip's order is the collation's: the bytes in this locale.
export LC_ALL=C.UTF-8

GROUND=$STRIP_GROUND
DESK="40,90,60"

strip_gone() {
    local i
    for i in $(seq 1 30); do
        [ "$(pixel_at $((SX + 370)) $((SY + 40)))" != "$GROUND" ] && return 0
        sleep 0.1
    done
    fail "$1: the strip stayed"
}

pixel_at() {
    import -window root "$E2E_TMP/at.png"
    pixel "$E2E_TMP/at.png" "$1" "$2"
}

for wm in none openbox; do
    [ "$wm" = none ] || start_wm "$wm"

    # The strip with four thumbnails (the fifth slot empty).
    start_with_strip "start under $wm"
    for _ in $(seq 1 50); do
        [ "$(pixel_at $((SX + 280)) $((SY + 40)))" != "$GROUND" ] && break
        sleep 0.2
    done
    import -window root "$E2E_ART/browser-$wm-start.png"
    for slot in 0 1 2 3; do
        [ "$(pixel_at $((SX + slot * 80 + 40)) $((SY + 40)))" != "$GROUND" ] || fail "$wm: slot $((slot + 1)) has no thumbnail"
    done

    # The second thumbnail (山の湖.jpg in this order, after フラクタル.jpg) starts its puzzle.
    xdotool mousemove $((SX + 120)) $((SY + 40)) click 1
    # The title names the picture's file as it is.
    wait_title "$win" "pelto data/山の湖.jpg " >/dev/null || fail "$wm: no puzzle of the picked picture"
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$wm: the puzzle never came into play"
    strip_gone "pick under $wm"
    import -window root "$E2E_ART/browser-$wm-picked.png"
    guide=$(wait_window "全体") || fail "$wm: no guide window"
    f1_shows_map "$guide" "after a pick under $wm"

    # 一覧から選択... shows the strip again.
    xdotool windowfocus --sync "$win"
    xdotool key alt+f; sleep 0.4
    xdotool key Down Return; sleep 0.5
    find_strip "一覧から選択... under $wm"
    import -window root "$E2E_ART/browser-$wm-again.png"
    [ "$(pixel_at $((SX + 40)) $((SY + 40)))" != "$GROUND" ] || fail "$wm: the strip came back without its thumbnails"
    f1_shows_map "$guide" "with the strip shown again under $wm"

    # 背景 → 画像（並べる）: the background pictures; the second tile becomes the background.
    eval "$(xdotool getwindowgeometry --shell "$win")"
    far_x=$((X + WIDTH - 40)); far_y=$((Y + HEIGHT / 2))
    before=$(pixel_at "$far_x" "$far_y")
    [ "$before" = "$DESK" ] || fail "$wm: the desk is not the single colour ($before)"
    xdotool windowfocus --sync "$win"
    xdotool key alt+o; sleep 0.4
    xdotool key Down Down Down Down Down Down Right; sleep 0.4
    xdotool key Down Return; sleep 0.5
    find_strip "背景 under $wm"
    sleep 0.5
    import -window root "$E2E_ART/browser-$wm-background-strip.png"
    xdotool mousemove $((SX + 120)) $((SY + 40)) click 1
    strip_gone "background pick under $wm"
    after=$(pixel_at "$far_x" "$far_y")
    [ "$after" != "$DESK" ] || fail "$wm: the background did not change"
    import -window root "$E2E_ART/browser-$wm-background.png"
    f1_shows_map "$guide" "after a background pick under $wm"

    send_keys "$win" ctrl+x
    wait_game_end 10 || fail "$wm: Ctrl+X did not end the game"
    grep -qx $'back_type\t2' "$GAME/PELTORC.TXT" || fail "$wm: back_type not kept"
    grep -q $'^back_img\tbkimg/タイル２.BMP$' "$GAME/PELTORC.TXT" || fail "$wm: back_img not kept: $(grep back_img "$GAME/PELTORC.TXT")"
    stop_wm
done
