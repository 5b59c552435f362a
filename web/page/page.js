// The page: fields and choices become the batch programs' options; the
// programs run in a worker; their CSV and JSON become charts and tables.
/* global uPlot, PAGE_TEXTS */
'use strict';

const FIELDS = ['Ed1', 'Ed2', 'Ea1', 'Ea2', 'Nd1', 'Nd2', 'Na1', 'Na2'];
const state = {
  language: (navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en',
  worker: null,
  pending: new Map(),
  nextId: 1,
  result: null, // {dat, csv, table}
  measured: null, // {name, text, points}
  materialFile: null, // {name, text}
  fit: null,
  charts: {},
};

function text(key) {
  return PAGE_TEXTS[state.language][key];
}

function element(id) {
  return document.getElementById(id);
}

// ---- the worker -----------------------------------------------------------

function startWorker() {
  const source = element('worker-source').textContent;
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  state.worker = new Worker(url);
  state.worker.onmessage = (event) => {
    const answer = event.data;
    if (answer.progress) return;
    const resolve = state.pending.get(answer.id);
    state.pending.delete(answer.id);
    if (resolve) resolve(answer);
  };
}

function runProgram(program, args, files, outputs) {
  const id = state.nextId++;
  return new Promise((resolve) => {
    state.pending.set(id, resolve);
    state.worker.postMessage({ id, program, args, files, outputs });
  });
}

async function busy(label, work) {
  const progress = element('progress');
  element('progress-label').textContent = label;
  progress.hidden = false;
  document.body.dataset.busy = 'true';
  try {
    return await work();
  } finally {
    progress.hidden = true;
    document.body.dataset.busy = 'false';
  }
}

function showMessage(message, isError) {
  const box = element('message');
  box.textContent = message;
  box.className = isError ? 'error' : 'note';
}

// ---- options --------------------------------------------------------------

function modelOptions() {
  const args = [];
  const material = element('material').value;
  if (material === 'file') {
    if (state.materialFile) args.push('--material', '/work/material.json');
  } else if (material !== 'Si') {
    args.push('--material', material);
  }
  const pick = (id, option, plain) => {
    const v = element(id).value.trim();
    if (v && v !== plain) args.push(option, v);
  };
  pick('statistics', '--statistics', 'boltzmann');
  const ionisation = ['ion-Nd1', 'ion-Nd2', 'ion-Na1', 'ion-Na2'].map((id) => element(id).value);
  if (ionisation.some((v) => v !== 'level')) args.push('--ionisation', ionisation.join(','));
  pick('gap-narrowing', '--gap-narrowing', 'none');
  pick('mobility', '--mobility', 'none');
  pick('hall-factor', '--hall-factor', '');
  return args;
}

function inputFiles() {
  const files = {};
  if (element('material').value === 'file' && state.materialFile) files['material.json'] = state.materialFile.text;
  if (state.measured) files['measured.csv'] = state.measured.text;
  return files;
}

function sweepOptions() {
  const args = [];
  for (const name of FIELDS) {
    const v = element(name).value.trim();
    if (v) args.push('--' + name, v);
  }
  for (const [id, option] of [['To', '--To'], ['Te', '--Te'], ['step', '--step']]) {
    const v = element(id).value.trim();
    if (v) args.push(option, v);
  }
  return args.concat(modelOptions());
}

// ---- CSV ------------------------------------------------------------------

function parseTable(csv) {
  const lines = csv.split(/\r?\n/).filter((l) => l && !l.startsWith('#'));
  const header = lines[0].split(',');
  const columns = header.map(() => []);
  for (const line of lines.slice(1)) {
    const cells = line.split(',');
    cells.forEach((c, i) => columns[i].push(c === '' ? null : Number(c)));
  }
  return { header, columns };
}

function column(table, prefix) {
  const i = table.header.findIndex((h) => h.startsWith(prefix));
  return i < 0 ? null : table.columns[i];
}

// Measured data: a header with T[K] and n or p (or RH, rho), or bare columns.
function parseMeasured(csvText) {
  const lines = csvText.split(/\r?\n/).filter((l) => l.trim() && !l.trim().startsWith('#'));
  let header = lines[0].split(',').map((s) => s.trim());
  let body = lines.slice(1);
  if (header.every((h) => h !== '' && !Number.isNaN(Number(h)))) {
    header = ['T[K]', 'n[cm^-3]'];
    body = lines;
  }
  const at = (name) => header.findIndex((h) => h.split('[')[0].trim() === name);
  const t = at('T');
  const points = { T: [], n: [], p: [], rho: [], RH: [] };
  for (const line of body) {
    const cells = line.split(',').map((s) => s.trim());
    const T = Number(cells[t]);
    if (!Number.isFinite(T)) continue;
    points.T.push(T);
    for (const q of ['n', 'p', 'rho', 'RH']) {
      const i = at(q);
      const v = i < 0 || cells[i] === '' ? null : Number(cells[i]);
      points[q].push(Number.isFinite(v) ? v : null);
    }
  }
  return points;
}

// ---- charts ---------------------------------------------------------------

function chartWidth() {
  return Math.max(320, Math.min(900, element('charts').clientWidth - 20));
}

// A log axis over whole decades, at most 40 of them below the largest value and
// none below 1e-20: densities of 1e-300 cm^-3 are zero to any reader, and the
// chart library's log axis fails under about 1e-22.
const LOWEST_DRAWN = 1e-20;
function decadeRange(u, min, max) {
  const top = Math.pow(10, Math.ceil(Math.log10(max > 0 ? max : 1)));
  const floor = Math.max(top * 1e-40, LOWEST_DRAWN);
  const low = min > floor ? Math.pow(10, Math.floor(Math.log10(min))) : floor;
  return [low, top];
}

// Whole decades only, at most about ten of them: a line at every 2..9 times a
// decade over 40 decades greys the whole chart.
function decadeSplits(u, axis, min, max) {
  const low = Math.ceil(Math.log10(min) - 1e-9);
  const high = Math.floor(Math.log10(max) + 1e-9);
  const stride = Math.max(1, Math.ceil((high - low) / 10));
  const splits = [];
  for (let e = high; e >= low; e -= stride) splits.unshift(Number('1e' + e));
  return splits;
}

function tickText(v) {
  if (v === null) return ''; // a tick the axis leaves without a label
  if (v === 0) return '0';
  const a = Math.abs(v);
  return a >= 1e5 || a < 1e-3 ? v.toExponential(0).replace('e+', 'e') : String(Number(v.toPrecision(6)));
}

function makeChart(id, title, x, series, logY) {
  if (state.charts[id]) state.charts[id].destroy();
  const holder = element(id);
  holder.innerHTML = '';
  const options = {
    title,
    width: chartWidth(),
    height: 300,
    scales: { x: { time: false }, y: logY ? { distr: 3, range: decadeRange } : {} },
    axes: [
      { label: text('temperature') },
      Object.assign(
        { size: 80, values: (u, ticks) => ticks.map(tickText) },
        logY ? { splits: decadeSplits, filter: (u, splits) => splits } : {},
      ),
    ],
    series: [{ label: 'T [K]' }].concat(series.map((s) => s.look)),
  };
  const chart = new uPlot(options, [x].concat(series.map((s) => s.values)), holder);
  state.charts[id] = chart;
  return chart;
}

const line = (label, stroke) => ({ label, stroke, width: 1.5 });
const markers = (label, stroke) => ({
  label,
  stroke,
  width: 0,
  points: { show: true, size: 7, fill: stroke },
  paths: () => null,
});

// Measured points at their own temperatures on the model's grid: the union of both.
function withMeasured(T, series, quantities) {
  const m = state.measured && state.measured.points;
  if (!m) return { T, series };
  const grid = Array.from(new Set(T.concat(m.T))).sort((a, b) => a - b);
  const index = (xs) => new Map(xs.map((x, i) => [x, i]));
  const model = index(T);
  const measured = index(m.T);
  const out = series.map((s) => ({ look: s.look, values: grid.map((t) => (model.has(t) ? s.values[model.get(t)] : null)) }));
  for (const [q, label, colour] of quantities) {
    if (!m[q].some((v) => v !== null)) continue;
    out.push({
      look: markers(label, colour),
      values: grid.map((t) => (measured.has(t) ? Math.abs(m[q][measured.get(t)]) || null : null)),
    });
  }
  return { T: grid, series: out };
}

const positive = (xs) => xs.map((v) => (v !== null && v > 0 ? v : null));

function drawCharts() {
  const r = state.result;
  if (!r) return;
  const t = r.table;
  const T = column(t, 'T');
  makeChart('chart-ef', text('chartEF'), T, [{ look: line('EF [eV]', '#c0392b'), values: column(t, 'EF') }], false);
  const np = withMeasured(
    T,
    [
      { look: line('n [cm^-3]', '#2471a3'), values: positive(column(t, 'nT')) },
      { look: line('p [cm^-3]', '#229954'), values: positive(column(t, 'pT')) },
    ],
    [
      ['n', 'n measured', '#1b4f72'],
      ['p', 'p measured', '#145a32'],
    ],
  );
  makeChart('chart-np', text('chartNP'), np.T, np.series, true);
  const rho = column(t, 'rho');
  element('chart-transport').hidden = !rho;
  if (rho) {
    const RH = column(t, 'RH').map((v) => (v === null ? null : Math.abs(v)));
    const tr = withMeasured(
      T,
      [
        { look: line('ρ [Ω cm]', '#7d3c98'), values: positive(rho) },
        { look: line('|RH| [cm^3/C]', '#b9770e'), values: positive(RH) },
      ],
      [
        ['rho', 'ρ measured', '#4a235a'],
        ['RH', '|RH| measured', '#7e5109'],
      ],
    );
    makeChart('chart-transport', text('chartTransport'), tr.T, tr.series, true);
  }
}

function drawResiduals() {
  const f = state.fit;
  element('chart-residuals').hidden = !f || !f.residuals;
  if (!f || !f.residuals) return;
  const order = f.residuals.T.map((t, i) => i).sort((a, b) => f.residuals.T[a] - f.residuals.T[b]);
  makeChart(
    'chart-residuals',
    text('chartResiduals'),
    order.map((i) => f.residuals.T[i]),
    [{ look: markers(text('chartResiduals'), '#566573'), values: order.map((i) => f.residuals.value[i]) }],
    false,
  );
}

// ---- commands -------------------------------------------------------------

function failure(answer) {
  const lines = (answer.stderr || '').split('\n').filter((l) => l.trim());
  return text('failed') + (lines.join(' ') || 'status ' + answer.status);
}

async function run(extraArgs = []) {
  if (element('material').value === 'file' && !state.materialFile) {
    showMessage(text('noMaterialFile'), true);
    return;
  }
  await busy(text('computing'), async () => {
    const args = extraArgs.length ? extraArgs : sweepOptions();
    const sweep = await runProgram('carrier-sweep', args.concat(['-o', '/work/result.dat']), inputFiles(), ['result.dat']);
    if (sweep.status !== 0 || !sweep.files['result.dat']) {
      showMessage(failure(sweep), true);
      return;
    }
    // The CSV from the same run's numbers, as the window exports them, not from the result file's digits.
    const withTransport = element('mobility').value !== 'none' ? ['--with-transport'] : [];
    const csvArgs = args
      .concat(['--format', 'csv', '--with-parameters', '--with-derived'])
      .concat(withTransport)
      .concat(['-o', '/work/result.csv']);
    const csv = await runProgram('carrier-sweep', csvArgs, inputFiles(), ['result.csv']);
    if (csv.status !== 0 || !csv.files['result.csv']) {
      showMessage(failure(csv), true);
      return;
    }
    state.result = { dat: sweep.files['result.dat'], csv: csv.files['result.csv'] };
    state.result.table = parseTable(state.result.csv);
    showMessage(sweep.stderr.trim(), false);
    drawCharts();
    document.body.dataset.ran = 'true';
  });
}

// A preset fills the fields from the result file it writes.
async function applyPreset(n) {
  await run(['--preset', String(n)].concat(modelOptions()));
  if (!state.result) return;
  const head = state.result.dat.split(/\r?\n/);
  FIELDS.forEach((name, i) => {
    element(name).value = head[1 + i];
  });
}

async function fit() {
  if (!state.measured) {
    showMessage(text('noMeasured'), true);
    return;
  }
  await busy(text('fitting'), async () => {
    const args = ['/work/measured.csv', '--json', '--residuals'];
    const list = element('fit-list').value.trim();
    if (list) args.push('--fit', list);
    for (const name of FIELDS) {
      const v = element(name).value.trim();
      if (v) args.push('--' + name, v);
    }
    const answer = await runProgram('carrier-fit', args.concat(modelOptions()), inputFiles(), []);
    let report = null;
    try {
      report = JSON.parse(answer.stdout);
    } catch (e) {
      showMessage(failure(answer), true);
      return;
    }
    state.fit = report;
    showFit(report);
    for (const [name, p] of Object.entries(report.parameters))
      if (FIELDS.includes(name)) element(name).value = String(Number(p.value.toPrecision(10)));
    drawResiduals();
    document.body.dataset.fitted = 'true';
  });
}

function showFit(report) {
  const rows = Object.entries(report.parameters).map(
    ([name, p]) =>
      `<tr><td>${name}</td><td>${p.value.toPrecision(6)}</td><td>${p.standard_error === null ? '' : p.standard_error.toPrecision(3)}</td></tr>`,
  );
  element('fit-result').innerHTML =
    `<p>${text('fitDone')}${report.chi2_reduced.toPrecision(4)}</p>` +
    `<table><tr><th>${text('parameter')}</th><th>${text('value')}</th><th>${text('error')}</th></tr>${rows.join('')}</table>` +
    (report.warnings || []).map((w) => `<p class="error">${w.replace(/</g, '&lt;')}</p>`).join('');
}

function readFile(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsText(file);
  });
}

async function importMeasured(file) {
  const content = await readFile(file);
  state.measured = { name: file.name, text: content, points: parseMeasured(content) };
  element('measured-name').textContent = `${file.name} (${state.measured.points.T.length})`;
  drawCharts();
}

function download(name, content, type) {
  const url = content instanceof Blob ? URL.createObjectURL(content) : URL.createObjectURL(new Blob([content], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function downloadCharts() {
  for (const [id, chart] of Object.entries(state.charts)) {
    if (element(id).hidden) continue;
    chart.ctx.canvas.toBlob((blob) => download(id.replace('chart-', 'carriers-') + '.png', blob), 'image/png');
  }
}

// ---- language -------------------------------------------------------------

function applyLanguage() {
  document.documentElement.lang = state.language;
  for (const node of document.querySelectorAll('[data-text]')) node.textContent = text(node.dataset.text);
  document.title = text('title');
  if (state.fit) showFit(state.fit);
  drawCharts();
  drawResiduals();
}

// ---- start ----------------------------------------------------------------

function wire() {
  element('run').onclick = () => run();
  for (const n of [1, 2, 3, 4]) element('preset' + n).onclick = () => applyPreset(n);
  element('fit').onclick = () => fit();
  element('measured-file').onchange = (e) => e.target.files[0] && importMeasured(e.target.files[0]);
  element('material-file').onchange = async (e) => {
    const file = e.target.files[0];
    if (!file) return;
    state.materialFile = { name: file.name, text: await readFile(file) };
    element('material').value = 'file';
  };
  element('download-dat').onclick = () => state.result && download('carriers.dat', state.result.dat, 'text/plain');
  element('download-csv').onclick = () => state.result && download('carriers.csv', state.result.csv, 'text/csv');
  element('download-png').onclick = downloadCharts;
  element('language').onclick = () => {
    state.language = state.language === 'ja' ? 'en' : 'ja';
    applyLanguage();
  };
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (file) importMeasured(file);
  });
  window.addEventListener('resize', () => {
    for (const chart of Object.values(state.charts)) chart.setSize({ width: chartWidth(), height: 300 });
  });
}

window.carrierPage = state; // for the browser test: the charts' data and the results
startWorker();
wire();
applyLanguage();
