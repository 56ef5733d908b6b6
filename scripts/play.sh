#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets, and starts it in build/run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPONTARA_BENCH=OFF >/dev/null
cmake --build build --target pontara -j"$(nproc)"
cd build/run
exec ./pontara
