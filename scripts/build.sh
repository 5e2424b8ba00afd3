#!/usr/bin/env bash
# Configures and builds the project.
#   scripts/build.sh <build dir> [extra cmake arguments...]
# KZ_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"${KZ_JOBS:-$(nproc)}"
