#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the plain build, the lint (style and clang-tidy), the same suite under
# AddressSanitizer and UBSan, then each fuzz target for a bounded time
# (FUZZ_SECONDS, default 30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
jobs=$(nproc)
# Warnings stop the build in CI only.
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
export QT_QPA_PLATFORM=offscreen

echo "== plain build"
# Debian's own interpreter, the one its python3-* packages install into: the
# first python3 on the PATH may be another one.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARRIER_WERROR=$werror \
  -DCARRIER_PYTHON=/usr/bin/python3 -DCARRIER_REQUIRE_PYTHON=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== Debian package, installed files"
bash tools/package_check.sh build

echo "== lint (clang-format, clang-tidy)"
LINT_BUILD_DIR=build bash tools/lint.sh

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARRIER_BUILD_BENCH=OFF -DCARRIER_BUILD_PYTHON=OFF \
  -DCARRIER_WERROR=$werror \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" ctest --output-on-failure -j "$jobs")

echo "== fuzzing"
bash tools/fuzz.sh
