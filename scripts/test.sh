#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests (Release build).
# With CI set (CI=true), the build is instead the one with AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer included), warnings are errors, every QML
# module is linted (a qmllint warning fails), and every fuzz harness runs for 60
# seconds after the tests. The Qt tests run on the offscreen platform with Qt Quick's
# software renderer (their CTest environment sets both).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)

if [ -z "${CI:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
  exit 0
fi

# CI builds one tree, the sanitizer one, and runs every test there: a second, Release
# tree would double the build on CI's two cores.
# Light optimisation and line tables only: quick to build, readable stack traces.
# QML as byte code only: the C++ that qmlcachegen would write is Qt's, not ours, and
# slow to compile. The quick build compiles each test program unoptimised in one unit
# (the code under test keeps -O1) and each module's QML in one unit.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" \
  -DPINDRAKE_WERROR=ON -DPINDRAKE_SANITIZE=ON -DPINDRAKE_BENCH=OFF -DPINDRAKE_QML_AOT=OFF \
  -DPINDRAKE_QUICK_BUILD=ON
cmake --build build-asan -j "$jobs"
# Every QML module through qmllint; qmllint exits non-zero on a warning, which fails
# the build of the target (-k 0: all modules' warnings are shown).
cmake --build build-asan --target all_qmllint -- -k 0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
bash scripts/fuzz.sh 60
