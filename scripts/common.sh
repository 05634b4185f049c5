# Shared by scripts/run and scripts/test: install what the build needs, then build.
# shellcheck shell=bash
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The board window needs Qt 6 Widgets (and zlib for its picture generator).
PACKAGES=(build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev zlib1g-dev)
# The tests of the real window start their own virtual X server and click into it.
TEST_PACKAGES=(xvfb xdotool dpkg-dev)

# install_missing_packages [more packages...]: the build's packages and the given ones.
install_missing_packages() {
  local missing=()
  for package in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# build <folder> [cmake options...]: configure once, then an incremental build.
build() {
  local folder="$1"
  shift
  if [ ! -f "$ROOT/$folder/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$ROOT/$folder" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
  cmake --build "$ROOT/$folder" -j"$(nproc)"
}
