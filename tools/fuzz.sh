#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 30), as many at once as there are cores, in
# FUZZ_BUILD_DIR (default build-fuzz). A crashing input is written into the
# target's corpus folder, where the ordinary test suite replays it from then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}

# A folder already configured for fuzzing (the test command's clang build) is used
# as it is, so that it is not rebuilt with other flags.
if ! grep -qsE '^CARRIER_FUZZ:[A-Z]+=ON$' "$build/CMakeCache.txt"; then
  CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCARRIER_FUZZ=ON -DCARRIER_BUILD_GUI=OFF -DCARRIER_BUILD_BENCH=OFF -DCARRIER_BUILD_PYTHON=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target fuzzers

# One target per core at a time; each reports when it ends.
fuzz_one() {
  local fuzzer=$1 name corpus work
  name=$(basename "$fuzzer" _fuzzer)
  corpus="tests/fuzz/corpus/$name"
  work=$(mktemp -d)
  local dict=()
  [[ -f "tests/fuzz/$name.dict" ]] && dict=(-dict="tests/fuzz/$name.dict")
  local result=0
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "${dict[@]}" \
    -artifact_prefix="$corpus/" -print_final_stats=1 "$work" "$corpus" 2> "$work.log" || result=$?
  # Said in one write, so that the reports of targets running together do not mix.
  {
    echo "== fuzzed $name for ${seconds}s"
    [[ $result -eq 0 ]] || tail -n 40 "$work.log"
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$work.log" | sed "s/^/$name: /" || true
  } > "$work.report"
  cat "$work.report"
  rm -rf "$work" "$work.log" "$work.report"
  return $result
}

status=0
passed=0
failed=0
running=0
cores=$(nproc)
settle() {
  if wait -n; then passed=$((passed + 1)); else status=1; failed=$((failed + 1)); fi
  running=$((running - 1))
}
for fuzzer in "$build"/tests/fuzz/*_fuzzer; do
  ((running >= cores)) && settle
  fuzz_one "$fuzzer" &
  running=$((running + 1))
done
while ((running > 0)); do settle; done
echo "fuzz: $passed passed, $failed failed"
exit $status
