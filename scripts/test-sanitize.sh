#!/usr/bin/env bash
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPONTARA_WERROR=ON -DPONTARA_SANITIZE=ON \
    -DPONTARA_BENCH=OFF >/dev/null
# A crafted picture may ask for an absurd allocation: malloc then fails as it does without the
# sanitizer, and the kit reports the picture as broken.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" --timeout 600
