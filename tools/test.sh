#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the plain build, the web build against it (node, headless Chromium), the
# lint (style and clang-tidy), the same suite in Release
# builds under AddressSanitizer with UBSan (clang) and ThreadSanitizer (GCC),
# then each fuzz target for a bounded time (FUZZ_SECONDS, default 20 here).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
jobs=$(nproc)
# Warnings stop the build in CI only.
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
export QT_QPA_PLATFORM=offscreen
# Each stage's start, with the minutes spent so far, to keep the whole in sight.
stage() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

stage "plain build"
# Debian's own interpreter, the one its python3-* packages install into: the
# first python3 on the PATH may be another one.
# Line tables only (-g1, -gline-tables-only below): enough for a backtrace's
# file and line, and far less for the compiler to write than full debug info.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARRIER_WERROR=$werror \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCARRIER_PYTHON=/usr/bin/python3 -DCARRIER_REQUIRE_PYTHON=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

stage "Debian package, installed files"
bash tools/package_check.sh build

stage "web build (WebAssembly) under node and in headless Chromium"
bash tools/web_test.sh build build-web

stage "lint (clang-format, clang-tidy)"
LINT_BUILD_DIR=build bash tools/lint.sh

# Release builds, so that a packager's build type links: clang under
# AddressSanitizer and UBSan, every program and test, instrumented for libFuzzer
# too so that the fuzz targets come from the same build; GCC under
# ThreadSanitizer for the threaded sweep and scans, the core and the batch
# programs (Qt is not built for ThreadSanitizer, so not the window).
stage "clang Release build under AddressSanitizer and UBSan"
CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCARRIER_FUZZ=ON \
  -DCARRIER_BUILD_BENCH=OFF -DCARRIER_BUILD_PYTHON=OFF -DCARRIER_WERROR=$werror \
  -DCMAKE_CXX_FLAGS="-gline-tables-only -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-asan -j "$jobs" --target all fuzzers
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" ctest --output-on-failure -j "$jobs")

stage "GCC Release build under ThreadSanitizer"
# GCC 12 at -O3 under ThreadSanitizer warns falsely of uninitialised members of
# std::optional<std::string> inside the standard library's own code.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCARRIER_BUILD_GUI=OFF \
  -DCARRIER_BUILD_BENCH=OFF -DCARRIER_BUILD_PYTHON=OFF -DCARRIER_WERROR=$werror \
  -DCMAKE_CXX_FLAGS="-g1 -fsanitize=thread -Wno-maybe-uninitialized"
cmake --build build-tsan -j "$jobs"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs")

stage "fuzzing"
# 20 s a target here (tools/fuzz.sh alone: 30), the web stage took the rest.
FUZZ_SECONDS=${FUZZ_SECONDS:-20} FUZZ_BUILD_DIR=build-asan bash tools/fuzz.sh
