#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for the given number of
# seconds (default 60) from its seed corpus. Usage: scripts/fuzz.sh [seconds] [name...]
# With FUZZ_JOBS=n each harness runs in n parallel jobs. Findings are written to
# build-fuzz/artifacts/<name>/ and fail the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DPINDRAKE_FUZZ=ON -DPINDRAKE_TESTS=OFF -DPINDRAKE_BENCH=OFF -DPINDRAKE_QT=OFF
cmake --build build-fuzz -j "$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in build-fuzz/fuzz/*_fuzz; do names+=("$(basename "$exe" _fuzz)"); done
fi

# Small inputs reach every rule and keep each run short: a chart link or a few bars
# of music text, a dozen edit actions; a SoundFont needs room for its chunks.
max_len() {
  case "$1" in
    chart) echo 256 ;;
    edit) echo 32 ;;
    *) echo 16384 ;;
  esac
}

# A run stops as a finding after 30 s: the slowest real inputs (a count comment that
# fills the 2,000-bar cap, then doubled) take a few seconds under the sanitizers.
# A 4 MB quarantine still holds every block one input frees, even at the bar cap;
# a larger one only makes the allocator touch fresh memory (page faults) instead
# of memory still in the cache.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=4
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for name in "${names[@]}"; do
  work=build-fuzz/work/$name
  artifacts=build-fuzz/artifacts/$name
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/seeds" "$artifacts"
  if [ -x "build-fuzz/fuzz/${name}_seeds" ]; then
    "build-fuzz/fuzz/${name}_seeds" "$work/seeds"
  fi
  echo "Fuzzing $name for ${seconds}s in $jobs job(s) from $(ls "$work/seeds" | wc -l) seeds"
  parallel=()
  if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
  # Energy scaled by run time: a slow input (one that fills the bar cap) is mutated
  # less often than a fast one with features as rare.
  (cd "$work" && "$root/build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" \
    -max_len="$(max_len "$name")" -entropic_scale_per_exec_time=1 \
    -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$root/$artifacts/" "${parallel[@]}" corpus seeds)
  if [ -n "$(ls -A "$artifacts")" ]; then
    echo "Findings of $name are in $artifacts" >&2
    exit 1
  fi
done
