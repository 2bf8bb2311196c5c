#!/bin/sh
# Sets up, builds, runs and tests drill on Debian 12.
#   tools/dev.sh run    install what the trainer needs, build the trainer and
#                       drill-script (no tests), start it on the bundled course
#   tools/dev.sh test   install what is missing, build and run every test, in the
#                       release build and in the sanitizer build
#   tools/dev.sh package  install what is missing, build, and make the Debian
#                       package build/drill_<version>_<arch>.deb
#   tools/dev.sh windows  install what is missing, build the native tools, cross-build
#                       for Windows and make build-windows/drill-windows-x64.zip
#   tools/dev.sh fuzz [TARGET] [SECONDS]  install clang and libFuzzer, build the fuzz
#                       targets and run one (or each) for SECONDS (default 60),
#                       keeping what it finds in build-fuzz/found and build-fuzz/crashes
#   tools/dev.sh web [COURSE_SOURCE]  install what is missing, build the desktop
#                       tools, then the browser site build-web/site/ (with the
#                       course in COURSE_SOURCE instead of the bundled one)
#   tools/dev.sh serve [PORT]  serve build-web/site/ on 127.0.0.1
#   tools/dev.sh build  build only (no installs)
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

BUILD_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev libpugixml-dev
  console-setup-linux"
# dpkg-dev brings dpkg-shlibdeps, which derives the package's dependencies.
PACKAGE_PACKAGES="dpkg-dev"
# The Windows build: the cross compiler, GoogleTest's sources for the tests,
# and wine to run them.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64 googletest wine wine64"
# The fuzz targets: clang and its libFuzzer.
FUZZ_PACKAGES="clang libclang-rt-14-dev"
# lintian and desktop-file-utils check the package and its menu entry.
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libx11-dev libxtst-dev
  $PACKAGE_PACKAGES lintian desktop-file-utils $WINDOWS_PACKAGES $FUZZ_PACKAGES"

# The browser build: Debian's emscripten (which brings its node); python3 for
# tools/dev.sh serve. Its tests add headless chromium driven by puppeteer-core
# (from npm, locked in tests/web/package-lock.json). A node that brings its own
# npm (not Debian's) conflicts with the npm package.
WEB_PACKAGES="emscripten python3"
WEB_TEST_PACKAGES="nodejs chromium"
if ! command -v npm >/dev/null 2>&1; then
  WEB_TEST_PACKAGES="$WEB_TEST_PACKAGES npm"
fi

install_missing() {
  missing=""
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then
    apt_install ""
  elif ! command -v sudo >/dev/null 2>&1; then
    ask_root "$missing" "there is no sudo here"
  elif ! apt_install sudo; then
    ask_root "$missing" "sudo apt-get failed"
  fi
}

# $1: how to become root ("" when we are, or "sudo"). Both stay unquoted: an
# empty $1 is no word, and $missing is one word a package.
# shellcheck disable=SC2086
apt_install() {
  $1 env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    $1 env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Says which command to run as root, and stops.
ask_root() {
  {
    echo "dev.sh: missing Debian packages:$1 ($2)."
    echo "dev.sh: run this as root, then run dev.sh again:"
    echo "    apt-get install --no-install-recommends$1"
  } >&2
  exit 1
}

# $1: the preset, default (release with debug information) or debug (sanitizers);
# what follows goes to the configure step.
build() {
  preset=$1
  shift
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset"
}

# $1: one target ("catalogue" or "fuzz_catalogue"), or empty for each; $2: the
# seconds for each. New inputs go to build-fuzz/found/TARGET, beside the kept
# ones of fuzz/corpus/TARGET; an input that breaks a reader goes to
# build-fuzz/crashes. Copy such an input into the kept ones once it is mended.
fuzz_targets() {
  if [ -n "$1" ]; then
    targets="fuzz_${1#fuzz_}"
  else
    targets=$(cd "$ROOT/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
  fi
  mkdir -p "$ROOT/build-fuzz/crashes"
  for target in $targets; do
    mkdir -p "$ROOT/build-fuzz/found/$target"
    echo "dev.sh: $target for $2 seconds"
    "$ROOT/build-fuzz/fuzz/$target" -max_total_time="$2" -max_len=65536 -rss_limit_mb=2048 \
      -artifact_prefix="$ROOT/build-fuzz/crashes/$target-" \
      "$ROOT/build-fuzz/found/$target" "$ROOT/fuzz/corpus/$target"
  done
}

# The desktop build's font generator, course tool and icon tool, which the
# site is made with.
build_host_tools() {
  # A build folder of its own is made without the tests, whose packages the
  # site does not need; one that is there keeps its choice.
  if [ -f "$ROOT/build/CMakeCache.txt" ]; then
    cmake --preset default
  else
    cmake --preset default -DBUILD_TESTING=OFF
  fi
  cmake --build --preset default --target drill_font drill-bank drill-icon
}

# The site in build-web/site/; $1 is the course source folder.
build_site() {
  cmake --preset web -DDRILL_COURSE_SOURCE="$1"
  cmake --build --preset web
}

# puppeteer-core for the browser tests, exactly as locked.
install_browser_driver() {
  if [ ! -d "$ROOT/tests/web/node_modules/puppeteer-core" ]; then
    (cd "$ROOT/tests/web" && npm ci --no-audit --no-fund)
  fi
}

case "${1:-run}" in
  run)
    # A trainee who only wants to practise waits for the trainer alone: no test
    # packages, no test programs. A build folder that the tests set up keeps
    # them configured, but here only the trainer, its course and drill-script
    # (which the README's pictures and scripts use) are built.
    install_missing $BUILD_PACKAGES
    if [ -f "$ROOT/build/CMakeCache.txt" ]; then
      cmake --preset default
    else
      cmake --preset default -DBUILD_TESTING=OFF
    fi
    cmake --build --preset default --target drill drill-script course
    # Without DRILL_DATA the trainer takes the user's own folder, filled with
    # the bundled course on its first start.
    exec "$ROOT/build/src/drill"
    ;;
  test)
    install_missing $BUILD_PACKAGES $TEST_PACKAGES $WEB_PACKAGES $WEB_TEST_PACKAGES
    install_browser_driver
    # The tests on, also in a build folder that "run" set up without them.
    build default -DBUILD_TESTING=ON
    build_site "$ROOT/sample/kurs"
    ctest --preset default
    build debug -DBUILD_TESTING=ON
    ctest --preset debug
    # Every fuzz target over the inputs it keeps, once: a fixed fault stays fixed.
    build fuzz
    ctest --preset fuzz
    # The Windows build's tests, once: under wine, when it is there.
    if command -v wine >/dev/null 2>&1; then
      build windows -DBUILD_TESTING=ON
      ctest --preset windows
    fi
    ;;
  windows)
    install_missing $BUILD_PACKAGES $WINDOWS_PACKAGES
    # The glyph table and the course come from the native tools; a build
    # folder that is there keeps its choice of tests.
    if [ -f "$ROOT/build/CMakeCache.txt" ]; then
      cmake --preset default
    else
      cmake --preset default -DBUILD_TESTING=OFF
    fi
    cmake --build --preset default --target drill_font course
    cmake --preset windows -DBUILD_TESTING=OFF
    cmake --build --preset windows
    echo "dev.sh: $ROOT/build-windows/drill-windows-x64.zip"
    ;;
  package)
    install_missing $BUILD_PACKAGES $PACKAGE_PACKAGES
    build default
    cpack -G DEB --config "$ROOT/build/CPackConfig.cmake" -B "$ROOT/build"
    ;;
  fuzz)
    install_missing $BUILD_PACKAGES $FUZZ_PACKAGES
    build fuzz
    fuzz_targets "${2:-}" "${3:-60}"
    ;;
  web)
    install_missing $BUILD_PACKAGES $WEB_PACKAGES
    course=$(cd "${2:-$ROOT/sample/kurs}" && pwd)
    build_host_tools
    build_site "$course"
    echo "The site is in $ROOT/build-web/site/ (tools/dev.sh serve shows it)."
    ;;
  serve)
    port=${2:-8080}
    if [ ! -f "$ROOT/build-web/site/index.html" ]; then
      echo "dev.sh: no site yet: run tools/dev.sh web first." >&2
      exit 1
    fi
    echo "drill im Browser: http://127.0.0.1:$port/"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$ROOT/build-web/site" "$port"
    ;;
  build)
    build default
    ;;
  *)
    echo "usage: tools/dev.sh run|test|package|windows|web [COURSE_SOURCE]|serve [PORT]|fuzz [TARGET] [SECONDS]|build" >&2
    exit 2
    ;;
esac
