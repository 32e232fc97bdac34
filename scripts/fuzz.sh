#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for the given number of
# seconds (default 60) from its seed corpus. Usage: scripts/fuzz.sh [seconds] [name...]
# Findings are written to build-fuzz/artifacts/<name>/ and fail the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
seconds=${1:-60}
shift || true

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DPINDRAKE_FUZZ=ON -DPINDRAKE_TESTS=OFF -DPINDRAKE_BENCH=OFF \
  -DPINDRAKE_QT=OFF
cmake --build build-fuzz -j "$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in build-fuzz/fuzz/*_fuzz; do names+=("$(basename "$exe" _fuzz)"); done
fi

for name in "${names[@]}"; do
  work=build-fuzz/work/$name
  artifacts=build-fuzz/artifacts/$name
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/seeds" "$artifacts"
  if [ -x "build-fuzz/fuzz/${name}_seeds" ]; then
    "build-fuzz/fuzz/${name}_seeds" "$work/seeds"
  fi
  echo "Fuzzing $name for ${seconds}s from $(ls "$work/seeds" | wc -l) seeds"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$work/corpus" "$work/seeds"
done
