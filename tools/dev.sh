#!/bin/sh
# Sets up, builds, runs and tests drill on Debian 12.
#   tools/dev.sh run    install what is missing, build, start the trainer on the bundled course
#   tools/dev.sh test   install what is missing, build, run every test
#   tools/dev.sh build  build only (no installs)
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

BUILD_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux"
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libx11-dev libxtst-dev"

install_missing() {
  missing=""
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

build() {
  cmake --preset default
  cmake --build --preset default
}

case "${1:-run}" in
  run)
    install_missing $BUILD_PACKAGES $TEST_PACKAGES
    build
    # Without DRILL_DATA the trainer takes the user's own folder, filled with
    # the bundled course on its first start.
    exec "$ROOT/build/src/drill"
    ;;
  test)
    install_missing $BUILD_PACKAGES $TEST_PACKAGES
    build
    ctest --preset default
    ;;
  build)
    build
    ;;
  *)
    echo "usage: tools/dev.sh run|test|build" >&2
    exit 2
    ;;
esac
