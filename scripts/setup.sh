#!/usr/bin/env bash
# Sets up Zelvan-Kinetics on Debian 12: installs what is missing, builds, then either
# runs the program in browser mode on the bundled sample lab ("run") or runs the whole test suite
# ("test").
set -euo pipefail

usage() {
  cat <<'EOF'
usage: bash scripts/setup.sh run|test|--help
  run        install what is missing, build, and start Zelvan-Kinetics in browser
             mode on the sample lab (under xvfb-run when there is no display)
  test       install what is missing, build, and run the whole test suite
             (offscreen, no display needed)
  -h, --help show this help
Missing Debian packages are installed with apt-get, through sudo when not run as
root. The build goes to build/ (set ZVK_BUILD_DIR to change it).
EOF
}

# The argument is checked before anything is installed or configured.
if [ $# -ne 1 ]; then
  usage >&2
  exit 2
fi
case "$1" in
  run | test) mode=$1 ;;
  -h | --help)
    usage
    exit 0
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac

here=$(cd "$(dirname "$0")/.." && pwd)
# Each part says how long it took, and how much processor time its programs used (the
# figure that does not depend on what else the machine is doing), so a slow step shows in
# CI's output.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
# Sets cpu_now to the user and system time of the finished child processes (the second
# line of `times`). `times` runs in this shell itself: in a command substitution or a
# pipe it would speak for a new subshell, whose children have used nothing yet.
cpu_now=0
read_cpu() {
  times >"$times_file"
  cpu_now=$(tail -n 1 "$times_file" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); s += p[1] * 60 + p[2] } printf "%d", s }')
}
part_start=$SECONDS
read_cpu
part_cpu=$cpu_now
took() {
  read_cpu
  echo "… $1 took $((SECONDS - part_start)) s ($((cpu_now - part_cpu)) s of processor time)"
  part_start=$SECONDS
  part_cpu=$cpu_now
}
build=${ZVK_BUILD_DIR:-$here/build}

# What the build and the tests use: compiler and build tools, Qt 6 (Widgets,
# PrintSupport, Test; moc), the FFmpeg libraries (the video device and the test-clip
# generator), GoogleTest/GoogleMock, and the Liberation fonts that stand in for the
# Windows fonts (the drawing tests measure text with them), and Eigen (header-only:
# the least squares and Levenberg-Marquardt of the graphs' curve fits), and OpenCV's
# image processing (the tracker's template matching; core and imgproc only).
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgtest-dev libgmock-dev
  fonts-liberation libeigen3-dev libopencv-imgproc-dev)
# cjpeg turns a new lab document's figure bitmap into the JPEG that general web
# browsers show.
packages+=(libjpeg-turbo-progs)
# libzip reads the zip archives of Tracker projects (.trz); each entry's name and size
# are checked before anything of it is written.
packages+=(libzip-dev)
# "Save as Image…" of the graph windows writes SVG files through Qt's SVG generator.
packages+=(qt6-svg-dev)
# The print test reads back the PDF the print window wrote (pdfinfo, pdftotext).
packages+=(poppler-utils)
# The packaging test builds the Debian package with CPack, which computes the
# package's library dependencies with dpkg-shlibdeps (dpkg-dev) and needs `file` to
# tell which installed files are programs and libraries.
packages+=(dpkg-dev file)
# Tests run on Qt's offscreen platform; only starting the program without a display
# needs an X server.
no_display=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then no_display=1; fi
if [ "$mode" = run ] && ((no_display)); then packages+=(xvfb xauth); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing… ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Not running as root and sudo is not installed; as root, run:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  # env, not a plain assignment: sudo drops the caller's environment.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Installing… nothing, every package is present."
fi
took "installing"

echo "Building… in $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)

case "$mode" in
  run)
    # The sample lab is written beside the program by the build (target zvk_lab).
    ninja -C "$build" -j"$jobs" zvk zvk_lab
    took "building"
    if ((no_display)); then
      echo "Starting… under xvfb-run (no display)."
      rm -f "$times_file"
      exec xvfb-run -a "$build/src/zvk"
    fi
    echo "Starting…"
    rm -f "$times_file"
    exec "$build/src/zvk"
    ;;
  test)
    ninja -C "$build" -j"$jobs"
    took "building"
    echo "Testing…"
    cd "$build"
    status=0
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 900 || status=$?
    took "testing"
    exit "$status"
    ;;
esac
