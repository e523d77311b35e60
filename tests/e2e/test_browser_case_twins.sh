#!/usr/bin/env bash
# Two pictures whose names differ only in the extension's case (tw.bmp red, tw.BMP blue) in
# data/, without a window manager and under openbox: the strip shows both, each in its own
# colour; picking each starts a puzzle of that picture (its name in the title, its colour in the
# guide window); 削除 on one deletes that file and leaves the other. F1 still shows the position
# map afterwards.
source "$PELTO_E2E_LIB"
start_x
# The strip's order is the collation's: the bytes in this locale, so tw.BMP comes first.
export LC_ALL=C.UTF-8

GROUND=$STRIP_GROUND
RED="255,0,0"
BLUE="0,0,255"

pixel_at() {
    import -window root "$E2E_TMP/at.png"
    pixel "$E2E_TMP/at.png" "$1" "$2"
}

# Waits until slot $1 (1..5) of the strip shows colour $2.
slot_shows() {
    local slot=$1 want=$2 what=$3 seen=""
    for _ in $(seq 1 50); do
        seen=$(pixel_at $((SX + (slot - 1) * 80 + 40)) $((SY + 40)))
        [ "$seen" = "$want" ] && return 0
        sleep 0.2
    done
    fail "$what: slot $slot shows $seen, not $want"
}

# Picks slot $1; the title must name data/$2 and the guide window show colour $3.
pick() {
    local slot=$1 name=$2 colour=$3 seen=""
    xdotool mousemove $((SX + (slot - 1) * 80 + 40)) $((SY + 40)) click 1
    wait_title "$win" "pelto data/$name " >/dev/null || fail "$wm: picking slot $slot did not start data/$name"
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$wm: data/$name never came into play"
    guide=$(wait_window "全体") || fail "$wm: no guide window for data/$name"
    for _ in $(seq 1 30); do
        seen=$(window_pixel "$guide" 20 20)
        [ "$seen" = "$colour" ] && break
        sleep 0.1
    done
    import -window root "$E2E_ART/$E2E_NAME-$wm-$name.png"
    [ "$seen" = "$colour" ] || fail "$wm: data/$name shows $seen in the guide, not $colour"
}

show_strip_again() {
    xdotool windowfocus --sync "$win"
    xdotool key alt+f; sleep 0.4
    xdotool key Down Return; sleep 0.5
    find_strip "一覧から選択... under $wm"
}

for wm in none openbox; do
    [ "$wm" = none ] || start_wm "$wm"
    rm -rf "$GAME/data"
    mkdir "$GAME/data"
    convert -size 320x240 xc:red BMP3:"$GAME/data/tw.bmp"
    convert -size 320x240 xc:blue BMP3:"$GAME/data/tw.BMP"

    start_with_strip "start under $wm"
    slot_shows 1 "$BLUE" "start under $wm"
    slot_shows 2 "$RED" "start under $wm"
    slot_shows 3 "$GROUND" "start under $wm"
    import -window root "$E2E_ART/$E2E_NAME-$wm-strip.png"

    pick 2 tw.bmp "$RED"
    show_strip_again
    pick 1 tw.BMP "$BLUE"

    # 削除 on the first thumbnail (tw.BMP): that file goes, tw.bmp stays and moves up.
    show_strip_again
    xdotool mousemove $((SX + 40)) $((SY + 40)) click 3; sleep 0.5
    import -window root "$E2E_ART/$E2E_NAME-$wm-menu.png"
    xdotool key Down Return; sleep 0.5
    for _ in $(seq 1 30); do [ -e "$GAME/data/tw.BMP" ] || break; sleep 0.1; done
    [ ! -e "$GAME/data/tw.BMP" ] || fail "$wm: 削除 left tw.BMP"
    [ -e "$GAME/data/tw.bmp" ] || fail "$wm: 削除 of tw.BMP deleted tw.bmp"
    slot_shows 1 "$RED" "after 削除 under $wm"
    slot_shows 2 "$GROUND" "after 削除 under $wm"
    import -window root "$E2E_ART/$E2E_NAME-$wm-deleted.png"
    f1_shows_map "$guide" "after 削除 under $wm"

    send_keys "$win" ctrl+x
    wait_game_end 10 || fail "$wm: Ctrl+X did not end the game"
    stop_wm
done
