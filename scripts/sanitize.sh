#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (the ZVK_SANITIZE option) in a build folder of their own, then runs the
# whole test suite under them. Any report fails the test that made it; leaks inside
# third-party libraries we cannot fix are listed in scripts/lsan_suppressions.txt.
#   bash scripts/sanitize.sh            build-asan/ beside the sources, 2 jobs
#   ZVK_ASAN_BUILD_DIR=/tmp/asan JOBS=4 bash scripts/sanitize.sh
# Extra arguments go to ctest (e.g. -R test_data_file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZVK_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${JOBS:-2}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVK_SANITIZE=ON \
  -DZVK_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
ninja -C "$build" -j"$jobs"

# halt_on_error: the first report ends the program, so its test fails. Leaks are
# checked at every exit.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan_suppressions.txt:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 1800 "$@"
