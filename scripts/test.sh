#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs every test.
#   scripts/test.sh              plain build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build"
options=(-DKZ_WERROR=ON -DKZ_BUILD_TESTS=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build="$root/build-sanitize"
  options+=(-DKZ_SANITIZE=ON)
  # Any sanitizer report fails the run.
  export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

"$root/scripts/build.sh" "$build" "${options[@]}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
