#!/bin/sh
# Builds one fuzz target with clang (libFuzzer + ASan + UBSan) through CMake,
# in a folder outside the source tree, and runs it on a working copy of its
# corpus. New crashes land in the build folder's artifacts/; a fixed crash's
# input belongs in fuzz/corpus/<target>/ (the replay test runs it from then
# on).
#
# Usage: fuzz/run.sh TARGET [seconds] [build folder]
#   TARGET: winmsg_wire_fuzzer, hid_descriptor_fuzzer, settings_store_fuzzer,
#           profile_reader_fuzzer, ini_file_fuzzer, skin_attr_fuzzer,
#           skin_builder_fuzzer
set -eu
if [ $# -lt 1 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
TARGET=$1
SECONDS_TO_RUN=${2:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
CCACHE=$(command -v ccache || true)
OUT=${3:-${TMPDIR:-/tmp}/talmi-build-fuzz}
case "$OUT" in
  "$SRC"|"$SRC"/*) echo "fuzz/run.sh: build folder must be outside $SRC" >&2; exit 2 ;;
esac
if [ ! -d "$SRC/fuzz/corpus/$TARGET" ]; then
  echo "fuzz/run.sh: unknown target $TARGET" >&2
  exit 2
fi
cmake -S "$SRC" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DTALMI_FUZZ=ON -DTALMI_BENCH=OFF -DTALMI_PCH=OFF \
  ${CCACHE:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CCACHE} >/dev/null
cmake --build "$OUT" -j "${JOBS:-2}" --target "$TARGET"
# The seeds stay untouched; the run grows its own copy.
WORK="$OUT/corpus/$TARGET"
mkdir -p "$WORK" "$OUT/artifacts/$TARGET"
cp -n "$SRC/fuzz/corpus/$TARGET"/* "$WORK"/ 2>/dev/null || true
export QT_QPA_PLATFORM=offscreen
exec "$OUT/fuzz/$TARGET" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$OUT/artifacts/$TARGET/" \
  "$WORK"
