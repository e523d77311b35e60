#!/usr/bin/env bash
# Sets up a fresh Debian machine (missing packages only), builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test: unit (GoogleTest),
# widget (Qt Test, offscreen) and end-to-end (the real game under Xvfb, driven by xdotool). The
# benchmarks are left out here (they run no test); the normal build compiles them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup-deps.sh"
build="$here/build-test"
# Line tables only (-g1): the sanitizers' reports still name files and lines, and the build takes
# about a third less time than with full debug information. -O1, the level the sanitizers are
# made for, compiles a quarter faster than -O2 and keeps a full run well within 15 minutes.
flags="-O1 -g1 -DNDEBUG"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELTO_SANITIZE=ON -DPELTO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# Two end-to-end games at a time (tests/e2e/displays.json) and one more test beside them: the
# games mostly wait for the X server and for their own timers.
ctest --output-on-failure -j3 --resource-spec-file "$here/tests/e2e/displays.json" "$@"
