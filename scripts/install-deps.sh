#!/usr/bin/env bash
# Installs the build and test dependencies from Debian packages.
# Does nothing when every package is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git locales python3
  clang libclang-rt-14-dev
  libboost-dev libboost-graph-dev libboost-thread-dev libboost-system-dev
  libboost-date-time-dev libboost-regex-dev libboost-container-dev libboost-locale-dev
  libcjson-dev
  liblua5.1-0-dev lua-cjson lua-cjson-dev lua-filesystem lua-filesystem-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages (${missing[*]}); run as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
