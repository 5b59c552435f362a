// The web build's default sweep under node against the desktop's one-thread
// sweep, measured in one run: the page's module (both programs, files in
// memory) runs carrier-sweep on preset 1 and writes the result file; the
// desktop side is sweep_bench's BM_SweepOneThread/0, preset 1 solved on one thread
// without writing anything.
// Prints both, and their ratio, the figure the web build is held to (10x).
//
// Usage: node web_sweep_bench.mjs PAGE_MODULE_JS SWEEP_BENCH [REPETITIONS]
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const [modulePath, sweepBench, repetitionsText] = process.argv.slice(2);
const repetitions = Number(repetitionsText || 20);
const require = createRequire(import.meta.url);
const createCarrierModule = require(path.resolve(modulePath));
const Module = await createCarrierModule({ print: () => {}, printErr: () => {} });
Module.FS.mkdir('/work');

function sweepOnce() {
  const start = process.hrtime.bigint();
  const status = Module.callMain(['carrier-sweep', '--preset', '1', '-o', '/work/result.dat']);
  if (status !== 0) throw new Error(`carrier-sweep returned ${status}`);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

sweepOnce(); // compiles and warms up
const times = Array.from({ length: repetitions }, sweepOnce).sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];

const desktop = JSON.parse(
  execFileSync(sweepBench, ['--benchmark_filter=^BM_SweepOneThread/0/real_time$', '--benchmark_format=json',
    '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'], { encoding: 'utf8' }),
);
const desktopMedian = desktop.benchmarks.find((b) => b.aggregate_name === 'median');
const desktopMs = desktopMedian.real_time * { ns: 1e-6, us: 1e-3, ms: 1 }[desktopMedian.time_unit];

console.log(`web default sweep (node, result file in memory): median ${median.toFixed(1)} ms of ${repetitions}`);
console.log(`desktop one-thread sweep (BM_SweepOneThread/0):   median ${desktopMs.toFixed(2)} ms`);
console.log(`ratio web/desktop: ${(median / desktopMs).toFixed(2)} (target at most 10)`);
