#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs the example on a simulated module.
#   scripts/example.sh ["<model>/<topology>"]    default "6620/2-Wire 4x64 Matrix"
# The example runs from the build tree: build/examples/run_kzhx6_example points the library at
# the topology files of data/topology through the stand-in relocation library; nothing is
# installed outside the source tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCHMARKS=OFF
"$root/build/examples/run_kzhx6_example" "$@"
