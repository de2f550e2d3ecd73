#!/usr/bin/env bash
# ThreadSanitizer run of the headless core: configures ./build-tsan once (-DVEROLANT_TSAN=ON),
# builds the core test programs there and runs them, the two-labels-on-two-threads test first.
# Reports inside Qt and the system libraries, which are not instrumented, are silenced by
# scripts/tsan.supp; any other report fails the run. Not part of the normal build or CI.
#
#   scripts/tsan.sh                      every core test program
#   scripts/tsan.sh test_document        only these programs
#   GTEST_FILTER='Labels*' scripts/tsan.sh test_document
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=true
fi
if [ ! -f build-tsan/build.ninja ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEROLANT_TSAN=ON "${launcher[@]}"
fi

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  programs=(test_platform test_base test_app test_barcodes test_model test_printers test_document)
fi
cmake --build build-tsan -j"${VEROLANT_JOBS:-4}" --target "${programs[@]}"

# exitcode: a run with a report fails even when every test passed. die_after_fork=0: the
# tests start checkers (zbar, socat, python3) through QProcess, whose child only calls exec.
# Qt's offscreen platform needs no display; the test programs make their own temporary folders.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp exitcode=66 halt_on_error=0 second_deadlock_stack=1 die_after_fork=0 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

failed=()
run() {
  echo "== $*"
  if ! "$@"; then failed+=("$*"); fi
}
for program in "${programs[@]}"; do
  if [ "$program" = test_document ] && [ -z "${GTEST_FILTER:-}" ]; then
    run build-tsan/tests/test_document --gtest_filter='LabelsOnThreads.*'
    run build-tsan/tests/test_document --gtest_filter='-LabelsOnThreads.*'
  else
    run "build-tsan/tests/$program"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'ThreadSanitizer run failed:\n' >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "ThreadSanitizer run clean: ${programs[*]}"
