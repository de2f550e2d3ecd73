#!/bin/sh
# Builds the object-record fuzz target with clang (libFuzzer + AddressSanitizer) against the
# libraries of a normal build folder, then runs it. Crash inputs land in ./crashes; keep any
# as a regression case in the record tests.
#   tests/model/fuzz/run_fuzz.sh <build folder> [seconds]
set -eu
BUILD=$(cd "$1" && pwd)
SECONDS_TO_RUN=${2:-120}
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/../../../src" && pwd)
OUT="$BUILD/fuzz"
mkdir -p "$OUT/corpus" "$OUT/crashes"
FLAGS="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address -I$SRC $(pkg-config --cflags Qt6Core Qt6Gui pugixml)"
clang++ $FLAGS -o "$OUT/object_record_fuzz" "$HERE/object_record_fuzz.cpp" \
  "$SRC/model/th_object_model.cpp" "$SRC/model/th_object_model_records.cpp" \
  "$SRC/model/th_object_model_values.cpp" "$SRC/model/record_stream.cpp" "$SRC/model/xml_fields.cpp" \
  "$BUILD/src/libvl_app.a" "$BUILD/src/libvl_platform.a" \
  $(pkg-config --libs Qt6Core Qt6Gui pugixml freexl libsodium) -lquazip1-qt6 -lz
# Seeds: the fixture records behind the selector byte of their version (index in the target's table).
python3 - "$HERE/../../fixtures/model" "$OUT/corpus" <<'PY'
import pathlib, sys
src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for name, index in (("record_v100.bin", 0), ("record_v131.bin", 4), ("record_v132.bin", 5)):
    (dst / name).write_bytes(bytes([index]) + (src / name).read_bytes())
PY
"$OUT/object_record_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 \
  -artifact_prefix="$OUT/crashes/" "$OUT/corpus"
