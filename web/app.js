// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the parameter fields over the file's bytes, the two commands run
// by the worker, the report, notice and error dialog as the window shows
// them, the chart, and the downloads. Everything computed comes from the
// core (the worker's commands, the chart's and the CSV's exports here).
import createModalsynth from "./modalsynth.js";
import { SweepChart } from "./chart.js";
import { KEYS, fromBase64, sectionOf, separatorOf, toBase64 } from "./params.js";

const $ = (id) => document.getElementById(id);
const reportBox = $("report");
const fields = Object.fromEntries(KEYS.map((key) => [key, document.querySelector(`input[name="${key}"]`)]));
const storage = {
  get(key) {
    try {
      return localStorage.getItem(`modalsynth.${key}`);
    } catch {
      return null;
    }
  },
  set(key, value) {
    try {
      localStorage.setItem(`modalsynth.${key}`, value);
    } catch {
      // Private windows may refuse storage: the page works without it.
    }
  },
};

// The parameter file as the page keeps it: the file's bytes, unchanged but
// for the value lines the user edits, so that comments and everything else
// survive an export.
const params = { bytes: new Uint8Array(), name: "modalsynth.txt" };
let separator = ".";

function showParams() {
  for (const key of KEYS) fields[key].value = core.valueIn(params.bytes, sectionOf(key), key) ?? "";
  $("params-name").textContent = params.name ? `(${params.name})` : "";
}

function keepParams() {
  storage.set("params", toBase64(params.bytes));
  storage.set("name", params.name);
}

function setParams(bytes, name) {
  params.bytes = bytes;
  params.name = name;
  showParams();
  keepParams();
}

function setSeparator(value, keep) {
  separator = value === "," ? "," : ".";
  $("separator").value = separator;
  if (keep) storage.set("separator", separator);
}

async function loadExample() {
  await coreReady;
  const response = await fetch("example.txt");
  const bytes = new Uint8Array(await response.arrayBuffer());
  setParams(core.exampleWith(bytes, separator), "modalsynth.txt");
}

// Parameters from a share link: #p=BYTES&s=SEPARATOR&n=NAME.
function paramsFromLink() {
  const fragment = new URLSearchParams(location.hash.slice(1));
  if (!fragment.has("p")) return false;
  try {
    const bytes = fromBase64(fragment.get("p"));
    if (fragment.has("s")) setSeparator(fragment.get("s"), true);
    setParams(bytes, fragment.get("n") || "modalsynth.txt");
    return true;
  } catch {
    return false;
  }
}

// Downloads a Blob under a file name.
function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// The report box: one element a line, newest at the bottom.
function appendLine(line) {
  const row = document.createElement("div");
  row.textContent = line;
  reportBox.append(row);
  reportBox.scrollTop = reportBox.scrollHeight;
}

// The notice stays in the page while empty, so that screen readers
// announce it when it gets its text.
function showNotice(text) {
  $("notice").textContent = text;
  $("notice-box").classList.toggle("empty", !text);
  $("notice-close").hidden = !text;
}

function showError(text) {
  $("error-text").textContent = text;
  const dialog = $("error");
  if (!dialog.open) dialog.showModal();
  $("error-ok").focus();
}

// The core on this thread (the chart, the CSV) and in the worker (the
// commands), from one download of the module.
let core = null;
let chart = null;
let worker = null;
let workerReady = null;
let wasmModule = null;

// The worker starts at once, loading its script while this thread compiles
// the module; it gets the module when that is compiled.
let compiled = null;
function startWorker() {
  worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
  workerReady = new Promise((ready) => {
    worker.onmessage = ({ data }) => {
      if (data.ready) ready();
      else answer(data);
    };
  });
  // A worker that failed (out of memory) ends its command with the reason;
  // the next command gets a fresh one.
  worker.onerror = (event) => {
    event.preventDefault();
    if (!running?.posted) return;
    const failed = running;
    finish({ error: event.message || "Ошибка вычислителя", notice: "", swept: false });
    if (failed.kind === "sweep") showStatus("");
    startWorker();
  };
  const starting = worker;
  // (A module that does not compile is reported by coreReady.)
  compiled.then((module) => starting.postMessage({ init: module })).catch(() => {});
}

// Workers that each evaluate a share of a long sweep beside the worker that
// runs it, one a processor core beyond the first (at most three): started
// for the first long sweep and kept. A share whose worker fails is left
// out, and the sweep evaluates those degrees itself.
const kLongSweep = 50000; // degrees; below this a sweep stays in one worker
const kMaxHelpers = 3;
const helpers = [];

function helperCount(expected) {
  if (expected < kLongSweep) return 0;
  return Math.max(0, Math.min((navigator.hardwareConcurrency || 1) - 1, kMaxHelpers));
}

function helper(index) {
  if (helpers[index]) return helpers[index];
  const started = { worker: new Worker(new URL("./worker.js", import.meta.url), { type: "module" }), pending: null };
  started.worker.onmessage = ({ data }) => {
    const pending = started.pending;
    if (!pending || data.id !== pending.id) return;
    if (data.shareProgress !== undefined) pending.progress(data.shareProgress);
    else if (data.share || data.failure) {
      started.pending = null;
      pending.done(data.share ?? null);
    }
  };
  started.worker.onerror = (event) => {
    event.preventDefault();
    stopHelper(index);
  };
  compiled.then((module) => started.worker.postMessage({ init: module })).catch(() => {});
  helpers[index] = started;
  return started;
}

// The share first .. first + count − 1 evaluated by helper `index`: a
// promise of the share, or of null when the helper failed.
function evaluateShare(index, id, request, first, count, progress) {
  const { worker } = helper(index);
  return new Promise((done) => {
    helpers[index].pending = { id, progress, done };
    worker.postMessage({ id, share: { request, first, count } });
  });
}

function stopHelper(index) {
  const stopped = helpers[index];
  if (!stopped) return;
  helpers[index] = null;
  stopped.worker.terminate();
  stopped.pending?.done(null);
}

const coreReady = (async () => {
  compiled = WebAssembly.compileStreaming(fetch(new URL("./modalsynth.wasm", import.meta.url)));
  startWorker();
  wasmModule = await compiled;
  core = await createModalsynth({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
      return {};
    },
  });
  chart = new SweepChart($("chart"), core);
})();

// The command that runs: one at a time, as in the window.
let running = null;
let commandCount = 0;
let lastSeries = null;

function setBusy(busy) {
  reportBox.setAttribute("aria-busy", busy ? "true" : "false");
  $("sweep").disabled = busy;
  $("coefficients").disabled = busy;
}

const emptySeries = () => ({
  alfa: new Float64Array(),
  e: new Float64Array(),
  u: new Float64Array(),
  u0: new Float64Array(),
});

// The points received so far, joined into one series.
function joined(chunks) {
  const out = {};
  for (const name of ["alfa", "e", "u", "u0"]) {
    const total = chunks.reduce((n, chunk) => n + chunk[name].length, 0);
    out[name] = new Float64Array(total);
    let at = 0;
    for (const chunk of chunks) {
      out[name].set(chunk[name], at);
      at += chunk[name].length;
    }
  }
  return out;
}

function showSeries(series) {
  lastSeries = series;
  chart.setSeries(series);
  $("csv").disabled = false;
}

// The chart draws the status line under its heading; #status holds it for
// screen readers, as the chart's description.
function showStatus(text) {
  $("status").textContent = text;
  chart.setStatus(text);
}

function answer(data) {
  if (!running || data.id !== running.id) return;
  if (data.line !== undefined) {
    ++running.lines;
    appendLine(data.line);
  } else if (data.progress) {
    running.chunks.push(data.progress.points);
    running.done = data.progress.done;
    running.expected = data.progress.expected;
    showProgress();
  } else if (data.result?.stopped) goOn(data.result.share);
  else if (data.result) finish(data.result);
  else if (data.failure) finish({ error: data.failure, notice: "", swept: false });
}

// Degrees done: the sweep's own and the helpers' shares.
function showProgress() {
  const done = running.done + running.shareDone.reduce((sum, n) => sum + n, 0);
  const expected = Math.max(running.expected, done);
  $("progress").max = expected;
  $("progress").value = done;
  $("progress-text").textContent = `${done} из ${expected}`;
}

// The sweep stopped after its own share: once the helpers' shares are in,
// it runs again with them all and writes the rest of its report.
async function goOn(own) {
  const current = running;
  const shares = await Promise.all(current.shares);
  if (running !== current) return; // cancelled meanwhile
  const request = { ...current.request, stopAfter: undefined, known: [own, ...shares.filter(Boolean)] };
  request.skipLines = current.lines;
  worker.postMessage({ id: current.id, request });
}

async function command(kind) {
  if (running) return;
  const request = {
    command: kind,
    text: params.bytes,
    name: params.name,
    separator,
    degree: $("degree").value,
  };
  const current = { id: ++commandCount, kind, chunks: [], done: 0, expected: 0, lines: 0, shares: [], shareDone: [] };
  running = current;
  setBusy(true);
  try {
    await coreReady;
    await workerReady;
  } catch (error) {
    finish({ error: String(error?.message ?? error), notice: "", swept: false });
    return;
  }
  if (running !== current) return; // cancelled while the worker started
  running.posted = true;
  running.request = request;
  if (kind === "sweep") shareOut(request);
  if (kind === "sweep") {
    running.timer = setTimeout(() => {
      $("progress").removeAttribute("value");
      $("progress-text").textContent = "";
      $("progress-box").hidden = false;
    }, 500);
  }
  worker.postMessage({ id: running.id, request });
}

// A long sweep: the helpers take the shares after the first, and the
// worker's sweep stops after it.
function shareOut(request) {
  const expected = core.expectedDegrees(request);
  const count = helperCount(expected);
  if (count === 0) return;
  const size = Math.ceil(expected / (count + 1));
  const current = running;
  for (let i = 0; i < count; ++i) {
    const first = (i + 1) * size;
    const progress = (evaluated) => {
      if (running !== current) return;
      current.shareDone[i] = evaluated;
      showProgress();
    };
    current.shareDone[i] = 0;
    const shareSize = Math.max(0, Math.min(size, expected - first));
    current.shares.push(evaluateShare(i, current.id, request, first, shareSize, progress));
  }
  request.stopAfter = size;
  running.expected = expected;
}

function endCommand() {
  clearTimeout(running.timer);
  // Helpers still evaluating shares of a sweep that ended before it needed
  // them (or was cancelled) stop, rather than hold up the next command.
  running.shares.forEach((_, i) => {
    if (helpers[i]?.pending) stopHelper(i);
  });
  running = null;
  $("progress-box").hidden = true;
  setBusy(false);
}

function finish(result) {
  if (result.swept) {
    showSeries(result.series);
    showStatus(result.status);
  }
  showNotice(result.notice);
  endCommand();
  if (result.error) showError(result.error);
}

// Cancelling a sweep stops its worker: the lines and points it has sent
// stay, the report says so, and a fresh worker takes the next command.
function cancel() {
  if (!running || running.kind !== "sweep") return;
  worker.terminate();
  const series = running.chunks.length ? joined(running.chunks) : emptySeries();
  const n = series.alfa.length;
  const line = core.cancelledLine(n, n ? series.alfa[n - 1] : 0);
  appendLine(line);
  showSeries(series);
  showStatus(line);
  endCommand();
  startWorker();
  $("sweep").focus();
}

// Start: the parameters from a share link, else those kept from the last
// visit, else the shipped example.
async function start() {
  const kept = storage.get("separator");
  setSeparator(kept ?? separatorOf(navigator.languages?.[0] ?? navigator.language), false);
  $("degree").value = storage.get("degree") ?? "";
  // The fields show what the core reads in the file.
  try {
    await coreReady;
  } catch (error) {
    showError(String(error?.message ?? error));
    return;
  }
  const linked = paramsFromLink();
  if (!linked) {
    const keptParams = storage.get("params");
    let kept = false;
    if (keptParams !== null) {
      try {
        params.bytes = fromBase64(keptParams);
        params.name = storage.get("name") ?? "modalsynth.txt";
        showParams();
        kept = true;
      } catch {
        // Not what the page wrote: start from the example.
      }
    }
    if (!kept) await loadExample();
  }
  showStatus("");
  if (linked) command("sweep");
}

$("sweep").addEventListener("click", () => command("sweep"));
$("coefficients").addEventListener("click", () => command("coefficients"));
$("degree").addEventListener("keydown", (event) => {
  if (event.key === "Enter") command("coefficients");
});
$("degree").addEventListener("input", () => storage.set("degree", $("degree").value));
$("cancel").addEventListener("click", cancel);
// The dialog keeps the focus: Tab and Shift+Tab go round its controls.
$("error").addEventListener("keydown", (event) => {
  if (event.key !== "Tab") return;
  const controls = [...$("error").querySelectorAll("button, input, select, textarea, [href], [tabindex]")].filter(
    (control) => control.tabIndex >= 0 && !control.disabled,
  );
  const first = controls[0];
  const last = controls.at(-1);
  if (event.shiftKey ? document.activeElement === first : document.activeElement === last) {
    event.preventDefault();
    (event.shiftKey ? last : first).focus();
  }
});
$("notice-close").addEventListener("click", () => showNotice(""));
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape" && !$("error").open && $("notice").textContent) showNotice("");
});
for (const key of KEYS) {
  fields[key].addEventListener("input", () => {
    if (!core) return; // the fields show the parameters once the core is there
    params.bytes = core.withValue(params.bytes, sectionOf(key), key, fields[key].value);
    keepParams();
  });
}
$("params").addEventListener("submit", (event) => event.preventDefault());
$("separator").addEventListener("change", () => setSeparator($("separator").value, true));
async function importFile(file) {
  await coreReady;
  setParams(new Uint8Array(await file.arrayBuffer()), file.name);
}
$("params-open").addEventListener("change", async () => {
  const file = $("params-open").files[0];
  if (!file) return;
  await importFile(file);
  $("params-open").value = "";
});
// A parameter file dropped on the page is imported as if opened.
document.addEventListener("dragover", (event) => {
  if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
});
document.addEventListener("drop", (event) => {
  const file = event.dataTransfer?.files[0];
  if (!file) return;
  event.preventDefault();
  importFile(file);
});
$("params-save").addEventListener("click", () =>
  download(new Blob([params.bytes], { type: "text/plain" }), params.name || "modalsynth.txt"),
);
$("example").addEventListener("click", loadExample);
$("share").addEventListener("click", async () => {
  const link = new URL(location.href);
  const fragment = new URLSearchParams({ p: toBase64(params.bytes), s: separator, n: params.name });
  link.hash = fragment.toString();
  const anchor = document.createElement("a");
  anchor.href = link.href;
  anchor.id = "share-link";
  anchor.textContent = "Ссылка на эти данные";
  $("share-result").replaceChildren(anchor, " — ");
  try {
    await navigator.clipboard.writeText(link.href);
    $("share-result").append("скопирована в буфер обмена.");
  } catch {
    $("share-result").append("скопируйте её (правая кнопка мыши).");
  }
});
window.addEventListener("hashchange", () => {
  if (core && paramsFromLink()) command("sweep");
});
$("csv").addEventListener("click", () => {
  if (lastSeries) download(new Blob([core.sweepCsv(lastSeries)], { type: "text/csv" }), "modalsynth.csv");
});
$("png").addEventListener("click", async () => {
  await coreReady;
  download(await chart.toPngBlob(), "modalsynth.png");
});
$("copy-chart").addEventListener("click", async () => {
  await coreReady;
  try {
    await navigator.clipboard.write([new ClipboardItem({ "image/png": chart.toPngBlob() })]);
  } catch (error) {
    showError(String(error?.message ?? error));
  }
});

if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
start();
