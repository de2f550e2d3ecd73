#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and runs one of them on its seed
# corpus for the given number of seconds; then reports executions and crashes.
#
#   scripts/fuzz.sh TARGET SECONDS
#
# TARGET is one of the names in the case list below (or the program's name, formula_fuzz ...);
# "all" only builds every program.
# The run goes on after a crash: every crash, hang and memory exhaustion is written to
# build-fuzz/artifacts/TARGET/ and counted. New inputs the fuzzer finds go to
# build-fuzz/corpus/TARGET/; the seeds under fuzz/ stay as they are. Environment: JOBS
# (build parallelism, default 4), FUZZ_ARGS (more libFuzzer options).
set -euo pipefail
cd "$(dirname "$0")/.."

targets="formula object_record label_file rtf picture delimited_text workbook parameter_record ini_file registry
status_answer label_clipboard dbf_table weight_frame monitor_reply help_desk_config"
usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (TARGET: $(echo $targets | sed 's/ /, /g'))" >&2
  echo "       scripts/fuzz.sh all               (builds every program, runs none)" >&2
  exit 2
}
if [ "${1:-}" = all ] && [ $# -eq 1 ]; then
  target=all
elif [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  usage
else
  target=${1%_fuzz}
  seconds=$2
fi
case "$target" in
  all) ;;
  formula) seeds=fuzz/formula/corpus options=(-max_len=4096 -timeout=5) ;;
  object_record) seeds=fuzz/model/corpus options=(-max_len=4096 -timeout=5) ;;
  label_file) seeds=fuzz/document/corpus options=(-max_len=65536 -timeout=10) ;;
  rtf) seeds=fuzz/rtf/corpus options=(-max_len=16384 -timeout=5) ;;
  picture) seeds=fuzz/picture/corpus options=(-max_len=65536 -timeout=10 -rss_limit_mb=2560) ;;
  delimited_text) seeds=fuzz/delimited_text/corpus options=(-max_len=16384 -timeout=5) ;;
  workbook) seeds=fuzz/workbook/corpus options=(-max_len=65536 -timeout=10) ;;
  parameter_record) seeds=fuzz/parameter_record/corpus options=(-max_len=4096 -timeout=5) ;;
  ini_file) seeds=fuzz/settings/ini_corpus options=(-max_len=16384 -timeout=5) ;;
  registry) seeds=fuzz/settings/registry_corpus options=(-max_len=16384 -timeout=5) ;;
  status_answer) seeds=fuzz/status_answer/corpus options=(-max_len=4096 -timeout=5) ;;
  label_clipboard) seeds=fuzz/clipboard/corpus options=(-max_len=16384 -timeout=10) ;;
  dbf_table) seeds=fuzz/dbf_table/corpus options=(-max_len=16384 -timeout=10) ;;
  weight_frame) seeds=fuzz/scales/corpus options=(-max_len=256 -timeout=5) ;;
  monitor_reply) seeds=fuzz/monitor/corpus options=(-max_len=256 -timeout=5) ;;
  help_desk_config) seeds=fuzz/support_mail/corpus options=(-max_len=8192 -timeout=5) ;;
  *) echo "unknown fuzz target: $1" >&2; usage ;;
esac
program=${target}_fuzz

# clang with libFuzzer and the sanitizers' runtime, from Debian. Not in scripts/deps.sh: the
# normal build and CI do not fuzz.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
if ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  need+=(libclang-rt-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=true
fi
# Several runs may start at once (one per target): they configure and build one at a time.
mkdir -p build-fuzz
(
  flock 9
  if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja -DVEROLANT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
  fi
  # Every program in one build call: the libraries they share are built once.
  cmake --build build-fuzz -j"${JOBS:-4}" --target $(for t in $targets; do echo "${t}_fuzz"; done)
) 9>build-fuzz/.build-lock
if [ "$target" = all ]; then exit 0; fi

corpus=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
log=build-fuzz/$target.log
mkdir -p "$corpus" "$artifacts"
# Artifacts that count: crash-*, timeout-*, oom-* (and leak-*); slow-unit-* files are only slow.
count_artifacts() { find "$artifacts" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l; }
before=$(count_artifacts)

# Fork mode keeps fuzzing after a crash; each child reports its findings to the parent.
# Leaks are not looked for, neither per input nor when a child ends: Qt and fontconfig keep
# caches for the life of the process.
# Undefined behaviour ends the child like a crash (the build also compiles it so), so fork mode
# counts it and keeps its input; a report that only went to the log counted nothing.
export QT_QPA_PLATFORM=offscreen VEROLANT_NONINTERACTIVE=1
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
set +e
"build-fuzz/fuzz/$program" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -detect_leaks=0 -max_total_time="$seconds" -artifact_prefix="$artifacts/" "${options[@]}" \
  ${FUZZ_ARGS:-} "$corpus" "$seeds" >"$log" 2>&1
status=$?
set -e

# The fork-mode status lines read "#EXECUTIONS: cov: ... crash: C ...".
last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
counts=$(sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$last")
after=$(count_artifacts)
echo "target:     $program"
echo "seconds:    $seconds"
echo "executions: ${executions:-0}"
echo "crashes:    $((after - before)) new inputs in $artifacts/ (fuzzer's count oom/timeout/crash: ${counts:-0/0/0})"
echo "log:        $log (fuzzer exit status $status)"
