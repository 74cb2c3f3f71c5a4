#!/bin/bash
# Builds the fuzz targets with clang in BUILD (default build-fuzz) and runs each for
# SECONDS (default 300), two at a time. Corpora grow in BUILD/corpus/<target>; the
# committed text seeds and the generated RIFF and HTML seeds are read from their folders.
# TARGETS (default all) picks some of them, e.g. TARGETS="render_section load_document".
# The Tracker project target takes its seeds from the real videos' projects
# (ZVK_REAL_VIDEO, default /work/shared/realvideo, its *.trk files).
# Needs clang and libFuzzer's runtime (Debian 12: apt-get install clang libclang-rt-14-dev);
# the normal build and tests do not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-fuzz}
seconds=${SECONDS_PER_TARGET:-300}
cmake -S "$root" -B "$build" -G Ninja -DZVK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZVK_BUILD_TESTS=OFF -DZVK_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" -j2 fuzz_riff_chunk fuzz_data_file fuzz_settings fuzz_param_text fuzz_render_section \
  fuzz_load_document fuzz_analysis_input fuzz_tracker_project make_riff_seeds
"$build/fuzz/make_riff_seeds" "$build/seeds/riff_chunk"
"$root/fuzz/make_html_seeds.sh" "$build/seeds/html"
mkdir -p "$build/seeds/trk"
cp "${ZVK_REAL_VIDEO:-/work/shared/realvideo}"/*.trk "$build/seeds/trk/" 2>/dev/null || true
targets=${TARGETS:-riff_chunk data_file settings param_text render_section load_document analysis_input tracker_project}
run() {
  local target=$1
  shift
  [[ " $targets " == *" $target "* ]] || return 0
  mkdir -p "$build/corpus/$target"
  # Tracker projects run to a few hundred kilobytes.
  local max_len=50000
  [ "$target" = tracker_project ] && max_len=262144
  local status=0
  (cd "$build" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=$max_len \
    -timeout=30 -artifact_prefix="$build/crash-$target-" "$build/corpus/$target" "$@" >"$build/fuzz_$target.log" 2>&1) ||
    status=$?
  echo "fuzz_$target: exit $status, $(grep -E 'stat::number_of_executed_units' "$build/fuzz_$target.log" | tr -s ' '), \
corpus $(ls "$build/corpus/$target" | wc -l) files, crashes $(ls "$build" | grep -c "^crash-$target-" || true)"
}
run riff_chunk "$build/seeds/riff_chunk" & run data_file "$root/fuzz/corpus/data_file" & wait
run settings "$root/fuzz/corpus/settings" & run param_text "$root/fuzz/corpus/param_text" & wait
run render_section "$build/seeds/html" "$root/tests/browser/render" & run load_document "$build/seeds/html" "$root/tests/browser/render" & wait
run analysis_input "$root/fuzz/corpus/analysis_input" "$root/fuzz/corpus/data_file" & run tracker_project "$build/seeds/trk" & wait
