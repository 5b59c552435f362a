#!/usr/bin/env bash
# Checks the style (clang-format) and the checks of .clang-tidy on every C++ file
# the project keeps. Needs a configured build folder for the compile commands
# (LINT_BUILD_DIR, default build). Exits non-zero at the first finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${LINT_BUILD_DIR:-build}

mapfile -t files < <(git ls-files '*.cpp' '*.h')
echo "== clang-format: ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}"

# The fuzz targets need libFuzzer's build; web/ and tests/web/ are built for
# WebAssembly only (tools/web.sh), where long double is another format.
mapfile -t sources < <(git ls-files '*.cpp' | grep -v '^tests/fuzz/\|^web/\|^tests/web/')
echo "== clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "lint: clean"
