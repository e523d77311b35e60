#!/usr/bin/env bash
# Sets up a fresh Debian machine (missing packages only), builds the game and starts it.
# Usage: ./run.sh [PICTURE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what the game needs; ./test.sh builds the tests and the benchmarks.
cmake --build "$here/build" --target pelto_game
exec "$here/build/game/pelto" "$@"
