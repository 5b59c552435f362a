// The page in headless Chromium, from file://: load, preset, Run, the charts'
// data against the batch program's CSV, import measured data and fit, download
// the CSV, switch the language. Keeps a screenshot in the output folder.
//
// Usage: node page_test.mjs PAGE_HTML MEASURED_CSV MATERIAL_JSON EXPECTED_CSV OUTDIR
// (MATERIAL_JSON: one named InP; EXPECTED_CSV: carrier-sweep.js's CSV of
// preset 4, --with-parameters --with-derived)
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import assert from 'node:assert/strict';

const require = createRequire(path.resolve('web/package.json'));
const { chromium } = require('playwright-core');

const [pagePath, measuredPath, materialPath, expectedCsvPath, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const failures = [];

async function step(name, body) {
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (e) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${e.message}`);
  }
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--allow-file-access-from-files'],
});
const context = await browser.newContext({ locale: 'en-GB', acceptDownloads: true });
const page = await context.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));

await step('loads from file:// in English', async () => {
  await page.goto('file://' + path.resolve(pagePath));
  assert.equal(await page.textContent('#run'), 'Run');
});

await step('preset 4 fills the fields and Run draws what the batch program computes', async () => {
  await page.click('#preset4');
  await page.waitForFunction(() => document.body.dataset.ran === 'true' && document.body.dataset.busy === 'false');
  assert.equal(await page.inputValue('#Nd1'), '2e+15');
  assert.equal(await page.inputValue('#Ed2'), '100');
  const csv = await page.evaluate(() => window.carrierPage.result.csv);
  assert.equal(csv, fs.readFileSync(expectedCsvPath, 'utf8'));
  const plotted = await page.evaluate(() => {
    const np = window.carrierPage.charts['chart-np'];
    const ef = window.carrierPage.charts['chart-ef'];
    return { T: ef.data[0].length, ef: ef.data[1][0], n: np.data[1][3000], T3000: np.data[0][3000] };
  });
  const rows = csv.split(/\r?\n/).filter((l) => l && !l.startsWith('#') && !l.startsWith('T'));
  assert.equal(plotted.T, rows.length);
  assert.equal(plotted.ef, Number(rows[0].split(',')[1]));
  assert.equal(plotted.T3000, Number(rows[3000].split(',')[0]));
  assert.equal(plotted.n, Number(rows[3000].split(',')[2]));
});

await step('the cursor reads values off a chart, and a drag zooms it', async () => {
  const box = await page.locator('#chart-np .u-over').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const shown = await page.locator('#chart-np .u-legend .u-value').allTextContents();
  assert.ok(shown.length >= 3 && shown.every((v) => v !== '--' && v !== ''), shown.join('|'));
  const before = await page.evaluate(() => window.carrierPage.charts['chart-np'].scales.x);
  await page.mouse.move(box.x + box.width * 0.3, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.6, box.y + box.height / 2, { steps: 5 });
  await page.mouse.up();
  const after = await page.evaluate(() => window.carrierPage.charts['chart-np'].scales.x);
  assert.ok(after.min > before.min && after.max < before.max, `${after.min}..${after.max}`);
  await page.dblclick('#chart-np .u-over');
});

await step('a mobility model adds the transport columns and their chart', async () => {
  await page.selectOption('#mobility', 'scattering');
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.busy === 'false' && window.carrierPage.result.csv.includes('rho'));
  assert.ok(await page.isVisible('#chart-transport'));
  const [rho, plotted] = await page.evaluate(() => {
    const table = window.carrierPage.result.table;
    const i = table.header.findIndex((h) => h.startsWith('rho'));
    return [table.columns[i][5000], window.carrierPage.charts['chart-transport'].data[1][5000]];
  });
  assert.equal(plotted, rho);
  await page.selectOption('#mobility', 'none');
});

await step('a material of one\'s own comes in as a JSON file', async () => {
  try {
    await page.setInputFiles('#material-file', materialPath);
    await page.waitForFunction(() => document.getElementById('material').value === 'file');
    await page.click('#run');
    await page.waitForFunction(
      () => document.body.dataset.busy === 'false' && window.carrierPage.result.csv.includes('InP'),
    );
    const head = await page.evaluate(() => window.carrierPage.result.csv.split('\n').slice(0, 8).join('\n'));
    assert.match(head, /material=InP/);
  } finally {
    await page.selectOption('#material', 'Si');
  }
});

await step('bad input gets the program\'s message and keeps the last result', async () => {
  await page.fill('#Nd1', 'lots');
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.busy === 'false' && document.getElementById('message').textContent);
  const message = await page.textContent('#message');
  assert.match(message, /Nd1/);
  assert.equal(await page.evaluate(() => window.carrierPage.result !== null), true);
  await page.fill('#Nd1', '2e15');
});

await step('measured data imported by the file picker are plotted and fitted', async () => {
  await page.fill('#Nd1', '1e16');
  await page.fill('#Ed1', '40');
  for (const id of ['#Ed2', '#Ea1', '#Ea2', '#Nd2', '#Na2']) await page.fill(id, '0');
  await page.fill('#Na1', '3e14');
  await page.setInputFiles('#measured-file', measuredPath);
  await page.waitForFunction(() => window.carrierPage.measured !== null);
  await page.fill('#fit-list', 'Ed1,Nd1');
  await page.click('#fit');
  await page.waitForFunction(() => document.body.dataset.fitted === 'true', null, { timeout: 120000 });
  const fit = await page.evaluate(() => window.carrierPage.fit);
  assert.equal(fit.converged, true);
  assert.ok(Math.abs(fit.parameters.Ed1.value - 45) < 1, `Ed1 ${fit.parameters.Ed1.value}`);
  assert.ok(Math.abs(fit.parameters.Nd1.value / 2e16 - 1) < 0.05, `Nd1 ${fit.parameters.Nd1.value}`);
  assert.ok(fit.parameters.Ed1.standard_error > 0);
  assert.equal(fit.residuals.T.length, fit.residuals.value.length);
  assert.ok(await page.isVisible('#chart-residuals'));
  const table = await page.textContent('#fit-result');
  assert.match(table, /Ed1/);
});

await step('a measured file dropped on the page is taken as the picker takes it', async () => {
  const content = fs.readFileSync(measuredPath, 'utf8');
  await page.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'dropped.csv', { type: 'text/csv' }));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, content);
  await page.waitForFunction(() => window.carrierPage.measured && window.carrierPage.measured.name === 'dropped.csv');
  const points = content.trim().split('\n').length - 1;
  assert.equal(await page.evaluate(() => window.carrierPage.measured.points.T.length), points);
  assert.match(await page.textContent('#measured-name'), new RegExp(`dropped.csv \\(${points}\\)`));
});

await step('Run after the fit shows the measured points as markers', async () => {
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.busy === 'false');
  const series = await page.evaluate(() => window.carrierPage.charts['chart-np'].series.map((s) => s.label));
  assert.ok(series.includes('n measured'), series.join('|'));
});

await step('the CSV downloads as the page holds it', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-csv')]);
  const saved = path.join(outDir, download.suggestedFilename());
  await download.saveAs(saved);
  assert.equal(fs.readFileSync(saved, 'utf8'), await page.evaluate(() => window.carrierPage.result.csv));
});

await step('the charts download as PNG pictures', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-png')]);
  const saved = path.join(outDir, download.suggestedFilename());
  await download.saveAs(saved);
  assert.match(download.suggestedFilename(), /\.png$/);
  assert.deepEqual([...fs.readFileSync(saved).subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
});

await step('the language switches to Japanese', async () => {
  await page.click('#language');
  assert.equal(await page.textContent('#run'), '実行');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
});

await page.screenshot({ path: path.join(outDir, 'page.png'), fullPage: true });

await step('a Japanese browser opens the page in Japanese', async () => {
  const ja = await browser.newContext({ locale: 'ja-JP' });
  const p = await ja.newPage();
  await p.goto('file://' + path.resolve(pagePath));
  assert.equal(await p.textContent('#run'), '実行');
  await ja.close();
});

await step('served by a plain static web server, it runs the same', async () => {
  const html = fs.readFileSync(pagePath);
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = await context.newPage();
  served.on('pageerror', (e) => errors.push(String(e)));
  try {
    await served.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await served.click('#run');
    await served.waitForFunction(() => document.body.dataset.ran === 'true' && document.body.dataset.busy === 'false');
    assert.ok(await served.evaluate(() => window.carrierPage.result.table.columns[0].length) > 6000);
  } finally {
    await served.close();
    server.close();
  }
});

await step('no script error on the way', async () => {
  assert.deepEqual(errors, []);
});

await browser.close();
console.log(failures.length ? `${failures.length} failed` : 'all passed');
process.exit(failures.length ? 1 : 0);
