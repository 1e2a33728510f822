#!/usr/bin/env bash
# Checks that no include points up the layer order (scripts/check-layers.sh),
# then builds and runs the suite in three configurations:
#   plain        the whole suite with the fuzz corpus replays (fuzz_corpus.*),
#                optimised with debug info;
#   asan         the same under AddressSanitizer + UBSan;
#   tsan         the threads under ThreadSanitizer: the transport, sim and
#                platform tests, the toolkit's window tests, the page threads
#                and the main window's workers (no corpus replays: they are
#                single-threaded).
# Prints the time each configuration took and its compiler cache hit rate.
# CONFIGS="plain asan" (or any subset) runs fewer.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
CONFIGS=${CONFIGS:-plain asan tsan}
SUMMARY=()
. scripts/ccache-env.sh

configure_and_build() {
  local dir=$1; shift
  local targets=$1; shift
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja $TALMI_CMAKE_LAUNCHER "$@" >/dev/null || return 1
  if [ -z "$targets" ]; then
    cmake --build "$dir" -j "$JOBS"
  else
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$JOBS" --target $targets
  fi
}

# (Called in an || list, where set -e does not act: every step is chained.)
run_plain() {
  configure_and_build build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALMI_BENCH=OFF &&
    (cd build && ctest --output-on-failure -j "$JOBS")
}

run_asan() {
  # Leak checks stay on; libraries outside the project are suppressed.
  configure_and_build build-asan "" -DCMAKE_BUILD_TYPE=Debug -DTALMI_SANITIZE=ON -DTALMI_BENCH=OFF &&
    (cd build-asan &&
      LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      ctest --output-on-failure -j "$JOBS")
}

# The programs ThreadSanitizer checks. Under TALMI_TSAN the toolkit, devices
# and app test programs are built from their threaded tests alone (their
# CMakeLists name them: windows, menus, the tray and cross-thread notices;
# the page threads; the main window's workers and the bus), so everything
# built here runs.
TSAN_PROGRAMS="transport/test_transport sim/test_sim platform/test_platform toolkit/test_toolkit
  devices/test_devices app/test_app"

run_tsan() {
  local targets
  targets=$(for t in $TSAN_PROGRAMS; do basename "$t"; done | tr '\n' ' ')
  configure_and_build build-tsan "$targets talmi-winmsg" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALMI_TSAN=ON -DTALMI_BENCH=OFF || return 1
  # Some kernels randomise mmap more than ThreadSanitizer's memory layout
  # allows; without address randomisation it runs everywhere.
  local launch=()
  if setarch "$(uname -m)" -R true 2>/dev/null; then launch=(setarch "$(uname -m)" -R); fi
  export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
  local failed=0
  local t
  for t in $TSAN_PROGRAMS; do
    echo "== tsan: $t"
    QT_QPA_PLATFORM=offscreen "${launch[@]}" "build-tsan/tests/$t" --gtest_brief=1 || failed=1
  done
  return "$failed"
}

# The compiler cache's hits among the compilations a stats log records (one
# log per configuration, so builds elsewhere on the machine do not count).
cache_hits() {
  local log=$1
  [ -s "$log" ] || { echo "no compilation"; return; }
  awk '/^(direct|preprocessed)_cache_hit$/ { hits++ } /^cache_miss$/ { misses++ }
       END { n = hits + misses
             if (n == 0) print "no cacheable compilation"
             else printf "ccache %d/%d hits (%d %%)", hits, n, 100 * hits / n }' "$log"
}

status=0
# Includes follow the layer order of docs/architecture.md (instant).
if scripts/check-layers.sh; then
  SUMMARY+=("$(printf '%-6s %-7s' layers passed)")
else
  SUMMARY+=("$(printf '%-6s %-7s' layers FAILED)")
  status=1
fi
for config in $CONFIGS; do
  start=$SECONDS
  result=passed
  CCACHE_STATSLOG=$(mktemp)
  export CCACHE_STATSLOG
  "run_$config" || { result=FAILED; status=1; }
  SUMMARY+=("$(printf '%-6s %-7s %4d s   %s' "$config" "$result" $((SECONDS - start)) \
    "$(cache_hits "$CCACHE_STATSLOG")")")
  rm -f "$CCACHE_STATSLOG"
done
unset CCACHE_STATSLOG
echo
echo "== configurations (time to build and run, compiler cache hits)"
printf '%s\n' "${SUMMARY[@]}"
if [ "$status" -eq 0 ]; then
  echo "ALL CONFIGURATIONS PASSED"
else
  echo "SOME CONFIGURATION FAILED (see above)"
fi
exit "$status"
