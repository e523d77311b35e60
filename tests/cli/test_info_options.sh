#!/usr/bin/env bash
# Each program answers --help and --version on the terminal and exits 0, without a display and
# without opening a window or a message box, even where the game folder cannot be made.
# Usage: test_info_options.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for prog in "$@"; do
    name=$(basename "$prog")
    for opt in --help --version; do
        out=$(env -i HOME="$tmp/nohome" XDG_DATA_HOME=/nonexistent/pelto-test PATH=/usr/bin:/bin \
            timeout 10 "$prog" "$opt" 2>"$tmp/err")
        rc=$?
        case $opt in
        --help) want="usage: $name" ;;
        --version) want="$name $version" ;;
        esac
        if [ $rc -ne 0 ] || [[ $out != "$want"* ]] || [ -s "$tmp/err" ]; then
            echo "FAIL: $name $opt: exit $rc, printed '${out%%$'\n'*}', errors: $(head -c 300 "$tmp/err")"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "every program answered --help and --version"
exit $status
