#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets in build/ (Release) and starts it in
# build/run.
#   --build-only  stops after the build
#   --werror      treats warnings as errors (as CI builds it)
set -euo pipefail
cd "$(dirname "$0")/.."
run=1
werror=OFF
for arg in "$@"; do
    case "$arg" in
        --build-only) run=0 ;;
        --werror) werror=ON ;;
        *)
            echo "usage: $0 [--build-only] [--werror]" >&2
            exit 2
            ;;
    esac
done
./scripts/setup.sh
# Every option is given, so that nothing an earlier configure of build/ cached carries over.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPONTARA_WERROR="$werror" -DPONTARA_BENCH=OFF \
    -DPONTARA_SANITIZE=OFF >/dev/null
cmake --build build --target pontara -j"$(nproc)"
[ "$run" -eq 1 ] || exit 0
cd build/run
exec ./pontara
