#!/usr/bin/env bash
# Builds the web page and the batch programs for node into OUTDIR (default
# build-web/): index.html, carrier-sweep.js, carrier-fit.js.
#
# GSL (and Google Benchmark, for bench/web_ratio.py) is built from Debian's
# source with emscripten once, into a cache outside the tree keyed by its version (CARRIERSIM_WEB_CACHE, by default
# ~/.cache/carriersim-web). tools/setup.sh installs emscripten and the source
# entry apt-get source needs.
#
# Usage: tools/web.sh [OUTDIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
cache=${CARRIERSIM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/carriersim-web}
jobs=$(nproc)

# Debian's emscripten runs its JavaScript tools on node 20 with Debian's node
# modules, and node 20's fetch breaks its start-up.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

# Builds a Debian source package for WebAssembly into PREFIX, once: fetches and
# unpacks it in a scratch folder of the cache, runs STEPS there (given the
# source and install folders; their output goes to a log), and puts the
# installed files in place only when every step went well.
build_from_source() {
  local what=$1 package=$2 version=$3 prefix=$4 steps=$5 work
  echo "web.sh: building $what $version for WebAssembly into $prefix (once)"
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/$package-build.XXXXXX")
  # A condition's commands run without set -e: each step is chained.
  if ! (cd "$work" && apt-get source --download-only "$package=$version" &&
    dpkg-source --no-check -x ./*.dsc src && "$steps" "$work/src" "$work/prefix") >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log" >&2
    echo "web.sh: $what did not build; the whole log is $work/build.log" >&2
    exit 1
  fi
  rm -rf "$prefix"
  mv "$work/prefix" "$prefix"
  rm -rf "$work"
}

gsl_steps() {
  # The manual needs tools emscripten's configure does not have.
  cd "$1" && sed -i 's/^SUBDIRS = \(.*\) doc /SUBDIRS = \1 /; s/^SUBDIRS = \(.*\) doc$/SUBDIRS = \1/' Makefile.in &&
    emconfigure ./configure --disable-shared --enable-static --prefix="$2" &&
    emmake make -j"$jobs" && emmake make install
}

# Debian's source takes its version from no git tag: GIT_VERSION 0.0.0 means the project's own.
benchmark_steps() {
  emcmake cmake -S "$1" -B "$1/../build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGIT_VERSION=0.0.0 \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_INSTALL_PREFIX="$2" &&
    cmake --build "$1/../build" -j"$jobs" && cmake --install "$1/../build"
}

installed_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null ||
    { echo "web.sh: $1 is not installed (run tools/setup.sh)" >&2; exit 1; }
}

# GSL, and Google Benchmark for the one-thread benchmark under node (bench/web_ratio.py),
# at the versions Debian installed for the desktop build.
gsl_version=$(installed_version libgsl-dev)
benchmark_version=$(installed_version libbenchmark-dev)
gsl_upstream=${gsl_version%%+*}
gsl_prefix=$cache/gsl-$gsl_upstream-wasm
benchmark_prefix=$cache/benchmark-${benchmark_version%%-*}-wasm
[ -f "$gsl_prefix/lib/libgsl.a" ] || build_from_source GSL gsl "$gsl_version" "$gsl_prefix" gsl_steps
[ -f "$benchmark_prefix/lib/libbenchmark.a" ] ||
  build_from_source "Google Benchmark" benchmark "$benchmark_version" "$benchmark_prefix" benchmark_steps

cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCARRIER_PYTHON=/usr/bin/python3 \
  -DGSL_INCLUDE_DIR="$gsl_prefix/include" -DGSL_LIBRARY="$gsl_prefix/lib/libgsl.a" \
  -DGSL_CBLAS_LIBRARY="$gsl_prefix/lib/libgslcblas.a" \
  -Dbenchmark_DIR="$benchmark_prefix/lib/cmake/benchmark" >/dev/null
cmake --build "$out/cmake" -j"$jobs"

cp "$out/cmake/cli/carrier-sweep.js" "$out/cmake/cli/carrier-fit.js" "$out/"
echo "web.sh: $out/carrier-sweep.js and carrier-fit.js (node)"

# The page: the chart library from npm at the versions the lockfile holds.
(cd "$root/web" && npm ci --no-audit --no-fund --silent)
/usr/bin/python3 "$root/tools/assemble_page.py" "$root/web/page" "$out/cmake/web/carrier-page.js" \
  "$root/web/node_modules/uplot/dist" "$out/index.html"
echo "web.sh: $out/index.html"
