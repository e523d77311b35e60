#!/usr/bin/env bash
# Checks that every folder of the program includes only its own floor or the floors below it.
# Floors from the bottom up:
#   0 base/
#   1 settings/ graphics/
#   2 construction/
#   3 presentation/ play/        (play asks presentation to show the desk; never the reverse)
#   4 browser/ skin/ editor/
#   5 shell/                     (the program: puts the frame together with the browser and skin)
# A qt/ subfolder stands on its folder's floor and may also include the qt/ folders below it;
# core code never includes a qt/ folder (the programs' mains in <folder>/main/ put them together).
# Folders of one floor do not include each other, except that play/ includes presentation/.
# Usage: check_layers.sh [SOURCE_ROOT]; prints every include that runs upwards and fails on any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

floor_of() {
    case "$1" in
    base) echo 0 ;;
    settings | graphics) echo 1 ;;
    construction) echo 2 ;;
    play | presentation) echo 3 ;;
    browser | skin | editor) echo 4 ;;
    shell) echo 5 ;;
    *) echo "" ;;
    esac
}

# May a file in folder $1 (top-level name) include a header of folder $2?
allowed() {
    local from=$1 to=$2 f t
    [ "$from" = "$to" ] && return 0
    f=$(floor_of "$from"); t=$(floor_of "$to")
    [ -n "$t" ] || return 0  # not one of the program's folders (a system or Qt header)
    [ "$t" -lt "$f" ] && return 0
    [ "$from" = play ] && [ "$to" = presentation ] && return 0
    return 1
}

bad=0
for top in base settings graphics construction play presentation shell browser skin editor; do
    [ -d "$top" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        inc=$(sed -n "${line}p" "$file" | sed -E 's/.*#include "([^"]+)".*/\1/')
        target=${inc%%/*}
        [ "$target" = "$inc" ] && continue  # a header beside the file
        # The program's main puts the windows of every folder together.
        [[ "$file" == shell/main/* ]] && continue
        # Qt folders are the top of their floor: only qt/ code, and the program's main, may
        # include qt/ code.
        if [[ "$inc" == */qt/* ]] && [[ "$file" != */qt/* ]] && [[ "$file" != */main/* ]]; then
            echo "$file:$line: includes the window layer: $inc"
            bad=1
            continue
        fi
        if ! allowed "$top" "$target"; then
            echo "$file:$line: $top/ includes $inc, a floor above it"
            bad=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#include "' "$top" | cut -d: -f1,2)
done
if [ $bad -ne 0 ]; then
    echo "FAIL: includes that run upwards (floors: base < settings, graphics < construction < presentation < play < browser, skin, editor < shell)" >&2
    exit 1
fi
echo "layers: every include stands on its own floor or below"
