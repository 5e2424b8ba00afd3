#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs every test.
#   scripts/test.sh              plain build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
# KZ_BUILD_DIR chooses another build directory (for example one per compiler: CC=clang
# CXX=clang++ KZ_BUILD_DIR=build-clang-sanitize scripts/test.sh --sanitize); KZ_JOBS the number
# of parallel jobs of the build and the test run (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build"
options=(-DKZ_WERROR=ON -DKZ_BUILD_TESTS=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build="$root/build-sanitize"
  # Unoptimised with line tables only: the sanitizers see every access, stack traces keep file and
  # line, and the build costs less than half of an optimised one with full debug information.
  # Benchmarks are left out: this run only needs what the tests run.
  options+=(-DKZ_SANITIZE=ON -DKZ_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
            -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
  # Any sanitizer report fails the run.
  export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

build="${KZ_BUILD_DIR:-$build}"
"$root/scripts/build.sh" "$build" "${options[@]}"
ctest --test-dir "$build" --output-on-failure -j"${KZ_JOBS:-$(nproc)}"
