#!/usr/bin/env bash
# Extracts the texts the player reads (tr, tr_format, tr_noop and the menu table's cmd and popup)
# from the programs' sources into a gettext template.
# Usage: update_pot.sh OUTPUT.pot [SOURCE_ROOT]
set -euo pipefail
out=${1:?usage: update_pot.sh OUTPUT.pot [SOURCE_ROOT]}
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
find base settings graphics construction presentation play browser skin editor shell \
     -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$out.files"
xgettext --from-code=UTF-8 --language=C++ --sort-by-file --no-wrap \
    --keyword= --keyword=tr --keyword=tr_noop --keyword=tr_format --keyword=cmd:2 --keyword=popup:1 \
    --flag=tr_format:1:c-format --package-name=pelto --msgid-bugs-address=maintainers@users.noreply.c-seed-148397f2.example \
    --files-from="$out.files" -o "$out"
rm -f "$out.files"
