#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs the two examples on a simulated module:
# the core library's, then the IVI driver's.
#   scripts/example.sh ["<model>/<topology>"]    default "6620/2-Wire 4x64 Matrix"
# The examples run from the build tree: build/examples/run_kzhx6_example and
# run_kzSwitchHX6_example point the libraries at the topology files of data/topology, and the
# driver's session table at a state directory below build/examples, through the stand-in
# relocation library; nothing is installed outside the source tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCHMARKS=OFF
"$root/build/examples/run_kzhx6_example" "$@"
echo
"$root/build/examples/run_kzSwitchHX6_example" "$@"
