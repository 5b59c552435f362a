#!/usr/bin/env bash
# The web build's tests: builds it (tools/web.sh), then holds its binary128
# expl, logl and powl against many-digit values, its node programs' outputs
# against the desktop programs' (tests/web/compare_with_desktop.py), and drives
# the page in headless Chromium, keeping a screenshot in OUTDIR/test-output.
#
# Usage: tools/web_test.sh DESKTOP_BUILD_DIR [OUTDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
desktop=$(realpath "$1")
out=$(realpath -m "${2:-$root/build-web}")
cd "$root"

bash tools/web.sh "$out"
work=$out/test-output
rm -rf "$work"
mkdir -p "$work"

echo "== binary128 functions against 60-digit values"
/usr/bin/python3 tests/web/check_binary128.py "$out/cmake/web/binary128_values.js"
echo "== node programs against the desktop's"
/usr/bin/python3 tests/web/compare_with_desktop.py "$desktop/cli" "$out" "$work/compare"
echo "== the page in headless Chromium"
node "$out/carrier-sweep.js" --preset 4 --format csv --with-parameters --with-derived -o "$work/preset4.csv"
node tests/web/page_test.mjs "$out/index.html" "$work/compare/measured.csv" "$work/compare/material.json" \
  "$work/preset4.csv" "$work/page"
echo "web: screenshot in $work/page/page.png"
