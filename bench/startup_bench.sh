#!/usr/bin/env bash
# Start-up time to the first shown window: median of N runs of zvk (on a video, and
# without one) against a bare Qt program measured in the same run.
# usage: bench/startup_bench.sh BUILD_DIR [VIDEO] [RUNS]
set -euo pipefail
build=${1:?build dir}
video=${2:-}
runs=${3:-9}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ZVK_QUIT_AFTER_SHOW=1
export ZVK_APP_PATH=$(mktemp -d)
printf '%s\n' 5 False False 0 True 50 False False 30 -1 /tmp/c.avi /tmp/t.avi 0 0 0 0 /tmp/lab 0 > "$ZVK_APP_PATH/zvk.txt"

median_ms() {
  local -a t=()
  for ((i = 0; i < runs; i++)); do
    local s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    local e=$(date +%s%N)
    t+=($(((e - s) / 1000000)))
  done
  printf '%s\n' "${t[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

base=$(median_ms "$build/bench/qt_baseline")
empty=$(median_ms "$build/src/zvk")
echo "baseline_qt_ms $base"
echo "startup_empty_ms $empty"
echo "startup_empty_ratio $(awk -v a="$empty" -v b="$base" 'BEGIN{printf "%.2f", a/b}')"
if [ -n "$video" ]; then
  withvideo=$(median_ms "$build/src/zvk" "$video")
  echo "startup_video_ms $withvideo"
  echo "startup_video_ratio $(awk -v a="$withvideo" -v b="$base" 'BEGIN{printf "%.2f", a/b}')"
fi
rm -rf "$ZVK_APP_PATH"
