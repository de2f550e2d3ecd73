#!/usr/bin/env bash
# Compiles and links every fuzz target with clang and libFuzzer, as ./test does, so that code
# clang refuses (g++ accepts more) or a target that no longer builds fails CI, not the next
# fuzzing session. Nothing is instrumented (VEROLANT_FUZZ_INSTRUMENT=OFF) and nothing is
# optimised: the check is the compile and the link; the seeds already run in the normal
# build's tests (FuzzCorpus.*), and scripts/fuzz.sh builds the instrumented programs.
# Its own build folder, build-fuzz-check, and ccache, so a warm run takes seconds.
# Without clang or libFuzzer (scripts/deps.sh installs both) it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz targets: not compiled with clang, clang is not installed (scripts/deps.sh installs it)"
  exit 0
fi
if ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "fuzz targets: not compiled with clang, libFuzzer is not installed (libclang-rt-dev; scripts/deps.sh installs it)"
  exit 0
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=true
fi
if [ ! -f build-fuzz-check/build.ninja ]; then
  # No build type: neither optimised nor with debug information.
  cmake -S . -B build-fuzz-check -G Ninja -DVEROLANT_FUZZ=ON -DVEROLANT_FUZZ_INSTRUMENT=OFF -DCMAKE_BUILD_TYPE= \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
fi
echo "fuzz targets: compiling with clang into build-fuzz-check"
cmake --build build-fuzz-check -j"${JOBS:-$(nproc)}" --target verolant_fuzz_targets
echo "fuzz targets: $(wc -l <build-fuzz-check/fuzz/fuzz_targets.txt) programs built with clang"
