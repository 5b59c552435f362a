// The page's computing side: the module (both batch programs) runs here, so
// that the page stays responsive. A request names the program, its arguments
// and the files it reads; the answer carries its status, what it printed and
// the files it wrote. Files live in the module's memory only.
/* global createCarrierModule */
'use strict';

let modulePromise = null;
let printed = [];

function carrierModule() {
  if (!modulePromise) {
    modulePromise = createCarrierModule({
      print: (line) => printed.push({ stream: 'out', line }),
      printErr: (line) => printed.push({ stream: 'err', line }),
    });
  }
  return modulePromise;
}

function ensureFolder(FS, path) {
  try {
    FS.mkdir(path);
  } catch (e) {
    // already there
  }
}

async function runProgram(request) {
  const Module = await carrierModule();
  const FS = Module.FS;
  ensureFolder(FS, '/work');
  for (const [name, text] of Object.entries(request.files || {})) FS.writeFile('/work/' + name, text);
  for (const name of request.outputs || []) {
    try {
      FS.unlink('/work/' + name);
    } catch (e) {
      // not written before
    }
  }
  printed = [];
  let status;
  try {
    status = Module.callMain([request.program, ...request.args]);
  } catch (e) {
    status = typeof e === 'object' && e && 'status' in e ? e.status : 70;
    if (!('status' in (e || {}))) printed.push({ stream: 'err', line: String(e) });
  }
  const files = {};
  for (const name of request.outputs || []) {
    try {
      files[name] = FS.readFile('/work/' + name, { encoding: 'utf8' });
    } catch (e) {
      // the program wrote nothing: its message says why
    }
  }
  const stdout = printed.filter((p) => p.stream === 'out').map((p) => p.line).join('\n');
  const stderr = printed.filter((p) => p.stream === 'err').map((p) => p.line).join('\n');
  return { id: request.id, status, stdout, stderr, files };
}

self.onmessage = async (event) => {
  const request = event.data;
  self.postMessage({ id: request.id, progress: 'started' });
  try {
    self.postMessage(await runProgram(request));
  } catch (e) {
    self.postMessage({ id: request.id, status: 70, stdout: '', stderr: String(e), files: {} });
  }
};
