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

gsl_version=$(dpkg-query -W -f='${source:Upstream-Version}' libgsl-dev 2>/dev/null || true)
gsl_version=${gsl_version%%+*}
[ -n "$gsl_version" ] || { echo "web.sh: libgsl-dev is not installed (run tools/setup.sh)" >&2; exit 1; }
gsl_prefix=$cache/gsl-$gsl_version-wasm

build_gsl() {
  echo "web.sh: building GSL $gsl_version for WebAssembly into $gsl_prefix (once)"
  mkdir -p "$cache"
  local work
  work=$(mktemp -d "$cache/gsl-build.XXXXXX")
  (cd "$work" && apt-get source --download-only "gsl=$(dpkg-query -W -f='${Version}' libgsl-dev)" >/dev/null 2>&1 &&
    dpkg-source --no-check -x ./*.dsc src >/dev/null)
  if ! (
    cd "$work/src"
    # The manual needs tools emscripten's configure does not have.
    sed -i 's/^SUBDIRS = \(.*\) doc /SUBDIRS = \1 /; s/^SUBDIRS = \(.*\) doc$/SUBDIRS = \1/' Makefile.in
    emconfigure ./configure --disable-shared --enable-static --prefix="$work/prefix"
    emmake make -j"$jobs"
    emmake make install
  ) >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log" >&2
    echo "web.sh: GSL did not build; the whole log is $work/build.log" >&2
    exit 1
  fi
  rm -rf "$gsl_prefix"
  mv "$work/prefix" "$gsl_prefix"
  rm -rf "$work"
}

# Google Benchmark, for the one-thread benchmark under node (bench/web_ratio.py).
benchmark_version=$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || true)
[ -n "$benchmark_version" ] || { echo "web.sh: libbenchmark-dev is not installed (run tools/setup.sh)" >&2; exit 1; }
benchmark_prefix=$cache/benchmark-${benchmark_version%%-*}-wasm

build_benchmark() {
  echo "web.sh: building Google Benchmark $benchmark_version for WebAssembly into $benchmark_prefix (once)"
  mkdir -p "$cache"
  local work
  work=$(mktemp -d "$cache/benchmark-build.XXXXXX")
  (cd "$work" && apt-get source --download-only "benchmark=$benchmark_version" >/dev/null 2>&1 &&
    dpkg-source --no-check -x ./*.dsc src >/dev/null)
  # Debian's source takes its version from no git tag: GIT_VERSION 0.0.0 means the project's own.
  if ! {
    emcmake cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGIT_VERSION=0.0.0 \
      -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
      -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_INSTALL_PREFIX="$work/prefix" &&
      cmake --build "$work/build" -j"$jobs" && cmake --install "$work/build"
  } >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log" >&2
    echo "web.sh: Google Benchmark did not build; the whole log is $work/build.log" >&2
    exit 1
  fi
  rm -rf "$benchmark_prefix"
  mv "$work/prefix" "$benchmark_prefix"
  rm -rf "$work"
}

[ -f "$gsl_prefix/lib/libgsl.a" ] || build_gsl
[ -f "$benchmark_prefix/lib/libbenchmark.a" ] || build_benchmark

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
