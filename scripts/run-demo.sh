#!/usr/bin/env bash
# Builds the program and starts it against simulated devices (the demo):
# the real main window with the simulated keyboard and headset in the strip.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs under Xvfb for a
# few seconds, saves a screenshot of the main window and prints its path.
# Extra arguments go to the program (for example --simulate=keyboard-receiver).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ccache-env.sh
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja $TALMI_CMAKE_LAUNCHER -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target talmi-kt380
# skin/, DefaultData/ and Font/ live in the source tree.
export TALMI_PROGRAM_DIR="$PWD"
program=build/app/talmi-kt380
devices=(--simulate=keyboard,headset)

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "${devices[@]}" "$@"
fi

shot="$PWD/build/screenshots/demo.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
echo "no display: running under Xvfb for a few seconds"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$program" "${devices[@]}" --screenshot="$shot" --exit-after=4000 "$@"
else
  # Xvfb without its wrapper: a free display number, then the program.
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  sleep 1
  DISPLAY=":$display" "$program" "${devices[@]}" --screenshot="$shot" --exit-after=4000 "$@"
fi
if [ -f "$shot" ]; then
  echo "screenshot of the main window: $shot"
else
  echo "no screenshot was saved" >&2
  exit 1
fi
