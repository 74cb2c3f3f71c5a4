#!/usr/bin/env bash
# Sets up Zelvan-Kinetics on Debian 12: installs what is missing, builds, then either
# runs the program on the bundled sample video ("run") or runs the whole test suite
# ("test").
set -euo pipefail
mode=${1:-run}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZVK_BUILD_DIR:-$here/build}

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  qt6-svg-dev qt6-image-formats-plugins libxkbcommon-dev libavformat-dev
  libavcodec-dev libswscale-dev libavutil-dev ffmpeg libjpeg62-turbo-dev
  libjpeg-turbo-progs libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation
  xvfb xauth x11-apps imagemagick xdotool poppler-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)

case "$mode" in
  run)
    ninja -C "$build" -j"$jobs" zvk zvk_gen
    sample="$build/sample"
    [ -f "$sample/falling_ball.avi" ] || "$build/tools/generator/zvk_gen" --sample "$sample"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting under xvfb-run."
      exec xvfb-run -a "$build/src/zvk" "$sample/falling_ball.avi"
    fi
    exec "$build/src/zvk" "$sample/falling_ball.avi"
    ;;
  test)
    ninja -C "$build" -j"$jobs"
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 900
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
