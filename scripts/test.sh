#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests.
# With CI set (CI=true), warnings are errors, and the core tests also run under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz harness runs
# for 60 seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DPINDRAKE_WERROR=$werror
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

if [ -n "${CI:-}" ]; then
  # Light optimisation and line tables only: quick to build, readable stack traces.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" \
    -DPINDRAKE_WERROR=ON -DPINDRAKE_SANITIZE=ON -DPINDRAKE_BENCH=OFF
  cmake --build build-asan -j "$jobs"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
  bash scripts/fuzz.sh 60
fi
