#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs the example on a simulated module.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCHMARKS=OFF
if [[ -x "$root/build/examples/kzhx6_example" ]]; then
  "$root/build/examples/kzhx6_example" "$@"
else
  echo "Built libkzhx6; the example arrives with the library's exported functions."
fi
