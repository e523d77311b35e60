#!/usr/bin/env bash
# Fails when a catalogue of po/ leaves a text untranslated or fuzzy, or lacks a text that the
# sources show the player (extracted afresh, as tools/update_pot.sh does): a new Japanese text
# cannot ship without its translations.
# Usage: check_po.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: check_po.sh SOURCE_ROOT}
tmp=$(mktemp -d /tmp/pelto-po.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
bash "$root/tools/update_pot.sh" "$tmp/pelto.pot" "$root" 2> "$tmp/xgettext.log" || { cat "$tmp/xgettext.log" >&2; exit 1; }
status=0
for po in "$root"/po/*.po; do
    name=$(basename "$po")
    # msgfmt --check also checks that each translation takes the same printf arguments.
    if ! stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
        echo "FAIL: $name: $stats" >&2
        status=1
        continue
    fi
    echo "$name: $stats"
    if [[ $stats == *untranslated* || $stats == *fuzzy* ]]; then
        echo "FAIL: $name has untranslated or fuzzy texts" >&2
        grep -n -B1 -A2 '^#, fuzzy' "$po" >&2 || true
        status=1
    fi
    # Every text of the sources, each one translated in the catalogue.
    if ! LC_ALL=C msgcmp --no-fuzzy-matching "$po" "$tmp/pelto.pot" > "$tmp/msgcmp.log" 2>&1; then
        echo "FAIL: $name lacks texts of the sources:" >&2
        cat "$tmp/msgcmp.log" >&2
        status=1
    fi
done
exit $status
