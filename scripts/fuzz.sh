#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and runs one of them on its seed
# corpus for the given number of seconds; then reports executions and crashes.
#
#   scripts/fuzz.sh TARGET SECONDS
#   scripts/fuzz.sh all              builds every program, runs none
#   scripts/fuzz.sh seeds            builds every program and runs each once over its seeds
#
# The targets are every verolant_add_fuzz_target() of fuzz/CMakeLists.txt, with the libFuzzer
# options given there; TARGET is a program's name with or without "_fuzz" (formula,
# formula_fuzz ...).
# The run goes on after a crash: every crash, hang and memory exhaustion is written to
# build-fuzz/artifacts/TARGET/, tried again alone, and counted when it fails again. New inputs
# the fuzzer finds go to build-fuzz/corpus/TARGET/; the seeds under fuzz/ stay as they are.
# Environment: JOBS (build parallelism, default 4), FUZZ_ARGS (more libFuzzer options).
set -euo pipefail
cd "$(dirname "$0")/.."

names() { sed -nE 's/^verolant_add_fuzz_target\(([a-z0-9_]+)_fuzz .*/\1/p' fuzz/CMakeLists.txt | tr '\n' ' '; }
usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (TARGET: $(names | sed 's/ $//; s/ /, /g'))" >&2
  echo "       scripts/fuzz.sh all               (builds every program, runs none)" >&2
  echo "       scripts/fuzz.sh seeds             (builds every program, runs each over its seeds)" >&2
  exit 2
}
if { [ "${1:-}" = all ] || [ "${1:-}" = seeds ]; } && [ $# -eq 1 ]; then
  target=$1
elif [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  usage
else
  target=${1%_fuzz}
  seconds=$2
  if ! [[ " $(names)" == *" $target "* ]]; then
    echo "unknown fuzz target: $1" >&2
    usage
  fi
fi

# clang with libFuzzer and the sanitizers' runtime, from Debian (scripts/deps.sh lists both).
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
  cmake --build build-fuzz -j"${JOBS:-4}" --target verolant_fuzz_targets
) 9>build-fuzz/.build-lock
if [ "$target" = all ]; then exit 0; fi

export QT_QPA_PLATFORM=offscreen VEROLANT_NONINTERACTIVE=1
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# One line per program: NAME CORPUS OPTIONS... (written by fuzz/CMakeLists.txt).
list=build-fuzz/fuzz/fuzz_targets.txt

if [ "$target" = seeds ]; then
  failed=0
  while read -r program corpus options; do
    # -runs=0 runs the seeds once and stops; an input of a crash goes to a folder of its own.
    mkdir -p "build-fuzz/seed-run/$program"
    # shellcheck disable=SC2086  # the options are words
    if ! "build-fuzz/fuzz/$program" -runs=0 $options -artifact_prefix="build-fuzz/seed-run/$program/" \
         "$corpus" >"build-fuzz/seed-run/$program.log" 2>&1; then
      echo "FAILED  $program over $corpus (build-fuzz/seed-run/$program.log)"
      failed=1
    else
      echo "ok      $program over $corpus"
    fi
  done <"$list"
  exit $failed
fi

program=${target}_fuzz
read -r _ seeds options_text < <(grep "^$program " "$list")
read -r -a options <<<"$options_text"

corpus=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
log=build-fuzz/$target.log
mkdir -p "$corpus" "$artifacts"
# Artifacts that may count: crash-*, timeout-*, oom-* and leak-*; slow-unit-* files are only slow.
new_artifacts() {
  find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) \
       -newer "$1" | sort
}
started=$(mktemp "build-fuzz/.started-XXXXXX")
trap 'rm -f "$started"' EXIT

# Fork mode keeps fuzzing after a crash; each child reports its findings to the parent.
# Leaks are not looked for, neither per input nor when a child ends: Qt and fontconfig keep
# caches for the life of the process.
# Undefined behaviour ends the child like a crash (the build also compiles it so), so fork mode
# counts it and keeps its input; a report that only went to the log counted nothing.
set +e
"build-fuzz/fuzz/$program" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -detect_leaks=0 -max_total_time="$seconds" -artifact_prefix="$artifacts/" "${options[@]}" \
  ${FUZZ_ARGS:-} "$corpus" "$seeds" >"$log" 2>&1
status=$?
set -e

# Each new artifact is run again alone. A reader that runs a child process (the .xls child)
# leaves the input of a fault the child had, because the child is a copy of the fuzzer with
# its crash handler: the reader contained that fault (the child died, the reader said so), so
# it goes to contained/ with its report and counts nothing. An input that neither fails nor
# makes a child fail again goes to not_reproduced/ (it needed the inputs run before it).
crashes=0 contained=0 unreproduced=0
mkdir -p "$artifacts/contained" "$artifacts/not_reproduced"
while read -r input; do
  [ -n "$input" ] || continue
  replay_folder=$(mktemp -d "build-fuzz/.replay-XXXXXX")
  set +e
  timeout 120 "build-fuzz/fuzz/$program" "${options[@]}" -artifact_prefix="$replay_folder/" "$input" \
    >"$input.replay.log" 2>&1
  replay_status=$?
  set -e
  rm -rf "$replay_folder"
  if [ $replay_status -ne 0 ]; then
    crashes=$((crashes + 1))
  elif grep -qE 'ERROR: (AddressSanitizer|libFuzzer)|runtime error:' "$input.replay.log"; then
    mv "$input" "$input.replay.log" "$artifacts/contained/"
    contained=$((contained + 1))
  else
    mv "$input" "$input.replay.log" "$artifacts/not_reproduced/"
    unreproduced=$((unreproduced + 1))
  fi
done < <(new_artifacts "$started")

# The fork-mode status lines read "#EXECUTIONS: cov: ... crash: C ...".
last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
counts=$(sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$last")
echo "target:     $program"
echo "seconds:    $seconds"
echo "executions: ${executions:-0}"
echo "crashes:    $crashes new inputs in $artifacts/ that fail again alone (fuzzer's count oom/timeout/crash: ${counts:-0/0/0})"
echo "contained:  $contained faults of a child process the reader contained ($artifacts/contained/)"
echo "unrepeated: $unreproduced inputs that did not fail again alone ($artifacts/not_reproduced/)"
echo "log:        $log (fuzzer exit status $status)"
