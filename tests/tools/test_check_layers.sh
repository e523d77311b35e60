#!/usr/bin/env bash
# tools/check_layers.sh on small source trees, one per case: a single file with a single include.
# The includes that the floors' include paths cannot stop must fail the check; the ones the
# compiler judges (or that are plainly fine) must pass it.
# Usage: test_check_layers.sh [CHECK_SCRIPT]
set -euo pipefail
check=${1:-$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expected result | file | its include line
cases=(
    "fail|graphics/bitmap.cpp|#include <play/game.h>"
    "fail|graphics/bitmap.cpp|#include \"../shell/commands.h\""
    "fail|shell/main/main.cpp|#include \"../../play/game.h\""
    "fail|shell/main/main.cpp|#include <shell/app.h>"
    "fail|play/game.cpp|#  include   <presentation/scene.h>"
    "fail|play/game.cpp|#include \"./board.h\""
    "fail|play/game.cpp|#include \"play/../shell/commands.h\""
    "fail|play/game.cpp|#include \"qt/traywin.h\""
    "fail|play/game.cpp|#include <QWidget>"
    "fail|play/game.h|#include <QtCore/QString>"
    "fail|shell/cli/pelto_cut.cpp|#include <QImage>"
    "fail|shell/commands.cpp|#include <QMenu>"
    "pass|play/qt/traywin.cpp|#include <QWidget>"
    "pass|shell/sound/sound_player.cpp|#include <QAudioSink>"
    "pass|shell/main/main.cpp|#include <QApplication>"
    "pass|editor/main/main.cpp|#include <QApplication>"
    "pass|play/game.cpp|#include \"board.h\""
    "pass|play/game.cpp|#include \"presentation/scene.h\""
    "pass|base/paths.cpp|#include <sys/stat.h>"
    "pass|base/paths.cpp|#include <vector>"
    "pass|play/game.cpp|// #include <play/game.h> is how not to write it"
)

failed=0
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r expect file text <<<"$c"
    n=$((n + 1))
    tree=$work/$n
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "// a file of the tree" "$text" >"$tree/$file"
    if out=$(bash "$check" "$tree" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$expect" ]; then
        echo "FAIL: $file with '$text': expected $expect, got $got"
        echo "$out" | sed 's/^/    /'
        failed=1
    elif [ "$got" = fail ] && ! grep -q "^$file:2: " <<<"$out"; then
        echo "FAIL: $file with '$text': the report does not name $file:2"
        echo "$out" | sed 's/^/    /'
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "check_layers: all cases as expected"
exit $failed
