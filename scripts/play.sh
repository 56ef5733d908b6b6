#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets in build/ (Release) and starts it in
# build/run.
#   --build-only  stops after the build
#   --werror      builds the same way with warnings as errors (as CI does), in build-werror/, so
#                 that build/ keeps its own options and is not rebuilt by the switch
set -euo pipefail
cd "$(dirname "$0")/.."
run=1
werror=OFF
dir=build
for arg in "$@"; do
    case "$arg" in
        --build-only) run=0 ;;
        --werror)
            werror=ON
            dir=build-werror
            ;;
        *)
            echo "usage: $0 [--build-only] [--werror]" >&2
            exit 2
            ;;
    esac
done
./scripts/setup.sh
# Every option is given, so that nothing an earlier configure of the folder cached carries over.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DPONTARA_WERROR="$werror" -DPONTARA_BENCH=OFF \
    -DPONTARA_SANITIZE=OFF >/dev/null
cmake --build "$dir" --target pontara -j"$(nproc)"
[ "$run" -eq 1 ] || exit 0
cd "$dir/run"
exec ./pontara
