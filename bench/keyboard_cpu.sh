#!/bin/bash
# CPU of the whole program over a measuring window with the simulated
# keyboard attached and its lighting animating (the keyboard's factory mode
# 1, a wave), under Xvfb: once with the window shown, once started hidden.
# Prints the share of one core each run used.
#   bench/keyboard_cpu.sh [build dir] [seconds]
set -euo pipefail
build=${1:-build}
secs=${2:-30}
exe="$build/app/talmi-kt380"
[ -x "$exe" ] || { echo "no $exe" >&2; exit 1; }
tick=$(getconf CLK_TCK)

measure() {  # $1 = label, rest = extra options
  local label=$1; shift
  local home; home=$(mktemp -d)
  mkdir -p "$home/run"; chmod 700 "$home/run"
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    TALMI_PROGRAM_DIR="$(pwd)" QT_QPA_PLATFORM=xcb \
    "$exe" --simulate=keyboard "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 5  # start-up, attach, first reads
  local t0; t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$secs"
  local t1; t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  awk -v a="$t0" -v b="$t1" -v hz="$tick" -v s="$secs" -v l="$label" \
    'BEGIN { printf "%s: %.2f %% of one core over %d s\n", l, 100 * (b - a) / hz / s, s }'
}

export DISPLAY=:93
Xvfb :93 -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
[ "${3:-}" = hidden ] || measure "window shown"
measure "window hidden" --hidden
