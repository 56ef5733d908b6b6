#!/usr/bin/env bash
# Installs what is missing, builds everything in build-tests/ with warnings as errors, and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Every option is given, so that nothing an earlier configure of build-tests/ cached carries over.
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONTARA_WERROR=ON -DPONTARA_BENCH=ON \
    -DPONTARA_SANITIZE=OFF >/dev/null
cmake --build build-tests -j"$(nproc)"
ctest --test-dir build-tests --output-on-failure -j"$(nproc)" --timeout 300
