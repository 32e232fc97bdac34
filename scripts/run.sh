#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to the
# program: the first one, a chart link, a text holding one or a file of such text, is
# opened at start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
# The same configuration as scripts/test.sh, so both share one build tree.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build build -j "$(nproc)" --target pindrake
exec ./build/app/pindrake "$@"
