#!/usr/bin/env bash
# Export of every piece through the menu driven by the keyboard: Alt+F opens the file menu, the
# arrows reach "BMPで保存" / "全ピース", and PIECE_000.BMP ... PIECE_003.BMP appear in the game
# folder, each a 24-bit BMP.
source "$PELTO_E2E_LIB"
start_x

row_settings FALSE
start_game "$GAME/data/港町.bmp"
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "no play title"

# File menu: 開く, 一覧, ｸﾘｯﾌﾟﾎﾞｰﾄﾞ, 始めから, 再開, 保存, then "BMPで保存" (separators are skipped).
send_keys "$win" alt+f
sleep 0.3
xdotool key Down Down Down Down Down Down Right
sleep 0.3
xdotool key Down Down Down
sleep 0.2
import -window root "$E2E_ART/export-menu.png"
xdotool key Return

for _ in $(seq 1 50); do
    [ -f "$GAME/PIECE_003.BMP" ] && break
    sleep 0.1
done
for i in 000 001 002 003; do
    f="$GAME/PIECE_$i.BMP"
    [ -f "$f" ] || fail "missing $f"
    [ "$(head -c 2 "$f")" = "BM" ] || fail "$f is no BMP"
    # Bits per pixel at offset 28: 24.
    [ "$(od -An -tu2 -j28 -N2 "$f" | tr -d ' ')" = "24" ] || fail "$f is not 24-bit"
    # The file size field matches the file.
    [ "$(od -An -tu4 -j2 -N4 "$f" | tr -d ' ')" = "$(stat -c %s "$f")" ] || fail "$f size field"
done
[ ! -e "$GAME/PIECE_004.BMP" ] || fail "more files than pieces"

send_keys "$win" ctrl+x
wait_game_end 10
