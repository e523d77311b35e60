#!/usr/bin/env bash
# Checks what the compiler cannot see of the floors. The build gives every library an include
# root of its own that holds only its own folder and the folders below it (cmake/pelto.cmake),
# so an include of a folder above fails to compile. Three kinds of include get past that, and
# this check fails on each:
#   - a Qt header outside the Qt ports. The ports are the qt/ folders, the programs' main/
#     folders and shell/sound/, the sound module (pelto-sound.so: the sound device on Qt
#     Multimedia, loaded at run time); the core has no Qt.
#   - a project header in angle brackets (#include <play/game.h>): those are looked up among the
#     system's headers too, where an installed copy of the project's would do.
#   - a path the compiler resolves from the including file's own folder before the include path:
#     one that leaves it or enters a subfolder (#include "../shell/commands.h", "./x.h",
#     "qt/traywin.h"). A header beside the file is named alone ("board.h"); every other one from
#     the source root ("play/board.h").
# Usage: check_layers.sh [SOURCE_ROOT]; prints every such include and fails on any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

floors="base settings graphics construction presentation play browser skin editor shell"

is_floor() {
    case " $floors " in *" $1 "*) return 0 ;; esac
    return 1
}

# Is the file a Qt port (may include Qt headers)?
is_port() {
    case "$1" in
    */qt/* | */main/* | shell/sound/*) return 0 ;;
    esac
    return 1
}

# Prints the problem with include $3 (with its brackets or quotes) of file $1 at line $2, and
# fails, if there is one.
judge() {
    local file=$1 line=$2 inc=$3 name top
    name=${inc:1:${#inc}-2}
    top=${name%%/*}
    if [[ "$inc" == \<* ]]; then
        if [[ "$name" == Q* ]] && ! is_port "$file"; then
            echo "$file:$line: includes $inc, a Qt header, outside the Qt ports"
            return 1
        elif [[ "$name" == */* ]] && is_floor "$top"; then
            echo "$file:$line: includes $inc in angle brackets; a project header is quoted"
            return 1
        fi
        return 0
    fi
    [[ "$name" == */* ]] || return 0  # a header beside the file
    if [[ "/$name/" == */../* || "/$name/" == */./* ]]; then
        echo "$file:$line: includes \"$name\" by a relative path; name it from the source root"
        return 1
    elif ! is_floor "$top"; then
        echo "$file:$line: includes \"$name\", a subfolder of its own folder; name it from the source root"
        return 1
    fi
}

include_re='include[[:space:]]*(<[^>]*>|"[^"]*")'
bad=0
for top in $floors; do
    [ -d "$top" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        text=${rest#*:}
        [[ "$text" =~ $include_re ]] || continue
        judge "$file" "$line" "${BASH_REMATCH[1]}" || bad=1
    done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$top")
done
if [ $bad -ne 0 ]; then
    echo "FAIL: includes that get around the floors' include paths (cmake/pelto.cmake)" >&2
    exit 1
fi
echo "layers: no include gets around the floors' include paths"
