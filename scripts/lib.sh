# Shared by scripts/demo and scripts/test: installs what is missing, configures and
# builds the cross build, and runs Windows programs under Wine with the prefix kept
# inside the build tree and one wineserver alive.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TARNLINK_BUILD:-$ROOT/build}
OUT=$BUILD/out
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
PACKAGES=(cmake make g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
          wine64 xvfb xauth googletest dpkg-dev zip unzip python3)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

build_all() {
  local jobs
  jobs=$(nproc)
  if [ -x "$ROOT/scripts/fetch-minizip" ]; then "$ROOT/scripts/fetch-minizip" "$BUILD/third_party"; fi
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTARNLINK_THIRD_PARTY="$BUILD/third_party" >/dev/null
  cmake --build "$BUILD" -j "$jobs"
}

start_wine() {
  export WINEPREFIX=$BUILD/wineprefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  export WINEARCH=win64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot --init >/dev/null 2>&1 || true
  fi
  # One persistent server for the whole run. Wait for any earlier one to go first:
  # a server that a test program starts itself inherits that program's output pipe
  # and keeps it open.
  "$WINESERVER" -w >/dev/null 2>&1 || true
  "$WINESERVER" -p >/dev/null 2>&1 </dev/null &
  trap stop_wine EXIT
  "$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
}
