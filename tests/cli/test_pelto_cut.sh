#!/bin/bash
# pelto-cut: the same seed cuts the same pieces byte for byte; settings file and options apply in
# that order; unloadable pictures end with status 1, bad arguments with status 2. Big photos
# are cut reduced, partly downloaded ones when most of the data is there.
# The sample pictures of the game folder and greyscale, CMYK and progressive JPEGs cut too, and
# so do PNG, WebP, TIFF and GIF pictures and photos stored sideways.
# Usage: test_pelto_cut.sh PATH-TO-pelto-cut [GAME-FOLDER]
set -u
CUT=$1
GAME_DIR=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }

# A w x h 24-bit BMP of random colours (w a multiple of 4, so rows need no padding).
make_bmp() {
    local w=$1 h=$2 out=$3 size=$(($1 * $2 * 3))
    {
        printf 'BM'; le32 $((54 + size)); le32 0; le32 54
        le32 40; le32 "$w"; le32 "$h"; printf '\x01\x00\x18\x00'; le32 0; le32 "$size"
        le32 0; le32 0; le32 0; le32 0
        head -c "$size" /dev/urandom
    } > "$out"
}

be16() { printf "\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $(($1 & 255)))"; }

# A w x h greyscale JPEG, all grey, made by hand: Huffman tables of one one-bit code each, so
# every 8 x 8 block is two zero bits. With a third argument, only that percentage of the coded
# data is written and the file ends there, as a download that stopped.
grey_jpeg() {
    local w=$1 h=$2 out=$3 share=${4:-100}
    local bytes=$(((2 * ((w + 7) / 8) * ((h + 7) / 8) + 7) / 8))
    {
        printf '\xff\xd8\xff\xdb\x00\x43\x00'; head -c 64 /dev/zero | tr '\0' '\1'
        printf '\xff\xc0\x00\x0b\x08'; be16 "$h"; be16 "$w"; printf '\x01\x01\x11\x00'
        for table in 00 10; do printf "\\xff\\xc4\\x00\\x14\\x$table\\x01"; head -c 15 /dev/zero; printf '\x00'; done
        printf '\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00'
        head -c $((bytes * share / 100)) /dev/zero
        [ "$share" -eq 100 ] && printf '\xff\xd9'
    } > "$out"
}

make_bmp 160 120 "$work/pic.bmp"
cd "$work" || exit 1

# --- the same seed gives the same pieces, byte for byte -------------------------------------
"$CUT" --seed 4242 --pieces 20 pic.bmp out1 > list1.txt 2> err1.txt; rc=$?
[ $rc -eq 0 ] || fail "first cut exited with $rc: $(cat err1.txt)"
"$CUT" --seed 4242 --pieces 20 pic.bmp out2 > list2.txt; rc=$?
[ $rc -eq 0 ] || fail "second cut exited with $rc"
cmp -s list1.txt list2.txt || fail "piece lists differ between runs with the same seed"
diff -r out1 out2 > /dev/null || fail "piece files differ between runs with the same seed"
lines=$(wc -l < list1.txt)
files=$(ls out1 | wc -l)
[ "$lines" -eq 20 ] || fail "expected 20 pieces listed, got $lines"
[ "$files" -eq "$lines" ] || fail "$files files for $lines listed pieces"
[ -f out1/PIECE_000.BMP ] && [ -f out1/PIECE_019.BMP ] || fail "piece files are not named PIECE_000.BMP .. PIECE_019.BMP"

# Every file is a 24-bit BMP of the listed size.
while read -r index pno cx cy w h ang rev; do
    f=$(printf 'out1/PIECE_%03d.BMP' "$index")
    pad=$(((4 - (3 * w) % 4) % 4))
    want=$((54 + h * (3 * w + pad)))
    got=$(stat -c %s "$f")
    [ "$got" -eq "$want" ] || fail "$f is $got bytes, expected $want for ${w}x$h"
    case $rev in 0|1) ;; *) fail "rev_flg $rev is not 0 or 1" ;; esac
done < list1.txt

# A different seed gives a different cut.
"$CUT" --seed 4243 --pieces 20 pic.bmp out3 > list3.txt || fail "third cut failed"
cmp -s list1.txt list3.txt && fail "a different seed gave the same cut"

# --- settings file first, then the options ---------------------------------------------------
printf 'piece_num\t4\nkaiten\tFALSE\nhanten\tFALSE\n' > rc.txt
"$CUT" --settings rc.txt --seed 1 pic.bmp out4 > list4.txt || fail "cut with a settings file failed"
[ "$(wc -l < list4.txt)" -eq 4 ] || fail "the settings file's piece_num was not used"
awk '$7 != "0" || $8 != "0" { bad = 1 } END { exit bad }' list4.txt || fail "kaiten/hanten FALSE from the settings file not used"
"$CUT" --settings rc.txt --pieces 12 --rotate 90 --seed 1 pic.bmp out5 > list5.txt || fail "cut with options over settings failed"
[ "$(wc -l < list5.txt)" -eq 12 ] || fail "--pieces did not override the settings file"

# Rows, upright, unflipped and without bevel.
"$CUT" --pieces 12 --stretch 0 --rows TRUE --rotate FALSE --flip FALSE --bevel FALSE --board 800x600 --seed 3 pic.bmp out6 > list6.txt \
    || fail "cut in rows failed"
awk 'NR == 1 && ($3 != 40 || $4 != 40) { bad = 1 } END { exit bad }' list6.txt || fail "the first piece in rows is not at the first slot"

# --- pictures that cannot be loaded: status 1 ------------------------------------------------
printf 'BM not really a bitmap' > corrupt.bmp
printf '\xff\xd8\xff\xe0 broken jpeg' > corrupt.jpg
head -c 54 pic.bmp > truncated.bmp
cp pic.bmp picture.png
for bad in missing.bmp corrupt.bmp corrupt.jpg truncated.bmp picture.png; do
    "$CUT" --seed 1 "$bad" outbad > /dev/null 2> err.txt; rc=$?
    [ $rc -eq 1 ] || fail "$bad: exit status $rc, expected 1"
    grep -q 'pelto-cut' err.txt || fail "$bad: no message of pelto-cut on stderr"
done

# A pipe named as the picture is refused at once; opening it for reading would wait for a writer.
mkfifo pipe.bmp pipe.jpg
for pipe in pipe.bmp pipe.jpg; do
    timeout 10 "$CUT" --seed 1 "$pipe" outpipe > /dev/null 2> err.txt; rc=$?
    [ $rc -eq 124 ] && fail "$pipe: pelto-cut waited on the pipe"
    [ $rc -eq 1 ] || fail "$pipe: exit status $rc, expected 1"
done

# --- big and partly downloaded photos ----------------------------------------------------------
# A 200 Mpixel phone photo is cut (the decoder reduces it); one no reduction brings within what
# the game holds is refused as too large, not as damaged.
grey_jpeg 16320 12240 photo200.jpg
"$CUT" --seed 1 --pieces 12 photo200.jpg out200 > list200.txt 2> err.txt || fail "200 Mpixel photo: $(cat err.txt)"
[ "$(wc -l < list200.txt)" -eq 12 ] || fail "200 Mpixel photo: not cut into 12 pieces"
grey_jpeg 60000 60000 huge.jpg
"$CUT" --seed 1 huge.jpg outhuge > /dev/null 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "60000 x 60000 photo: exit status $rc, expected 1"
grep -q '画像が大きすぎて読み込めません。(60000×60000)' err.txt || fail "60000 x 60000 photo: not called too large: $(cat err.txt)"
# A file missing its last fifth is cut (the missing rows grey); one missing most of it is not.
grey_jpeg 800 600 part80.jpg 80
"$CUT" --seed 1 --pieces 12 part80.jpg outpart > /dev/null 2> err.txt || fail "photo with 80 % of its data: $(cat err.txt)"
grey_jpeg 800 600 part20.jpg 20
"$CUT" --seed 1 part20.jpg outpart20 > /dev/null 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "photo with 20 % of its data: exit status $rc, expected 1"
grep -q '(jpeg data error)' err.txt || fail "photo with 20 % of its data: no data error message"

# --- bad arguments: status 2 with the usage text ---------------------------------------------
check_usage() {
    "$CUT" "$@" > /dev/null 2> err.txt; rc=$?
    [ $rc -eq 2 ] || fail "arguments '$*': exit status $rc, expected 2"
    grep -q 'usage: pelto-cut' err.txt || fail "arguments '$*': no usage text"
}
check_usage
check_usage pic.bmp
check_usage pic.bmp out7 extra
check_usage --frobnicate pic.bmp out7
check_usage --pieces 0 pic.bmp out7
check_usage --pieces twelve pic.bmp out7
check_usage --stretch -5 pic.bmp out7
check_usage --rotate 45 pic.bmp out7
check_usage --flip true pic.bmp out7
check_usage --seed 99999999999 pic.bmp out7
check_usage --board 800 pic.bmp out7
check_usage --board 0x600 pic.bmp out7
check_usage --settings missing-rc.txt pic.bmp out7
check_usage pic.bmp out7 --pieces
[ -e out7 ] && fail "a refused command line created the output folder"

# --- the shipped sample pictures and the JPEG variants --------------------------------------
if [ -n "$GAME_DIR" ]; then
    n=0
    for pic in "$GAME_DIR"/data/*; do
        n=$((n + 1))
        "$CUT" --seed 1 --pieces 50 "$pic" "samples$n" > /dev/null 2> err.txt || fail "sample $pic: $(cat err.txt)"
        [ "$(ls "samples$n" | wc -l)" -ge 40 ] || fail "sample $pic: too few pieces"
    done
    [ "$n" -ge 4 ] || fail "only $n sample pictures"
fi
if command -v convert > /dev/null; then
    convert pic.bmp -colorspace Gray grey.jpg
    convert pic.bmp -colorspace CMYK cmyk.jpg
    convert pic.bmp -interlace JPEG progressive.jpg
    for pic in grey.jpg cmyk.jpg progressive.jpg; do
        "$CUT" --seed 2 --pieces 10 "$pic" "out-$pic" > /dev/null 2> err.txt || fail "$pic: $(cat err.txt)"
        [ "$(ls "out-$pic" | wc -l)" -ge 8 ] || fail "$pic: too few pieces"
    done
    # The picture module's formats cut exactly as the same picture in a BMP file (GIF's palette
    # changes colours: there the same pieces in the same places); a photo stored sideways with
    # its EXIF orientation cuts as the same photo stored upright.
    "$CUT" --seed 3 --pieces 10 pic.bmp out-ref > ref.txt 2> err.txt || fail "pic.bmp: $(cat err.txt)"
    convert pic.bmp pic.png
    convert pic.bmp -define webp:lossless=true pic.WEBP
    convert pic.bmp -compress lzw pic.tif
    convert pic.bmp pic.gif
    for pic in pic.png pic.WEBP pic.tif pic.gif; do
        "$CUT" --seed 3 --pieces 10 "$pic" "out-$pic" > "$pic.txt" 2> err.txt || { fail "$pic: $(cat err.txt)"; continue; }
        cmp -s ref.txt "$pic.txt" || fail "$pic: other pieces than the BMP's"
        [ "$pic" = pic.gif ] && continue
        for f in out-ref/*; do cmp -s "$f" "out-$pic/${f##*/}" || { fail "$pic: ${f##*/} differs from the BMP's"; break; }; done
    done
    convert pic.bmp -quality 95 upright.jpg
    convert pic.bmp -rotate -90 -quality 95 stored.jpg
    {
        head -c 2 stored.jpg
        printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
        tail -c +3 stored.jpg
    } > sideways.jpg
    for stretch in 0 100; do
        "$CUT" --seed 4 --pieces 10 --stretch $stretch upright.jpg out-up > up.txt 2> err.txt || fail "upright.jpg: $(cat err.txt)"
        "$CUT" --seed 4 --pieces 10 --stretch $stretch sideways.jpg out-side > side.txt 2> err.txt || fail "sideways.jpg: $(cat err.txt)"
        cmp -s up.txt side.txt || fail "stretch $stretch: the sideways photo is cut otherwise than the upright one"
    done
    printf 'not a picture' > broken.png
    "$CUT" broken.png out-broken > /dev/null 2> err.txt && fail "a broken PNG was cut"
    grep -q 'png data error' err.txt || fail "broken PNG: $(cat err.txt)"
    # A greyscale picture stays grey in its pieces: red, green and blue equal in a piece's middle.
    mid=$(convert "out-grey.jpg/PIECE_000.BMP" -gravity center -crop 1x1+0+0 -depth 8 txt:- | tail -n 1)
    case "$mid" in *"("*) r=$(sed 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/' <<< "$mid")
        read -r a b c <<< "$r"; [ "$a" = "$b" ] && [ "$b" = "$c" ] || fail "grey piece is coloured: $mid" ;; esac
fi

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "pelto-cut: all checks passed"
