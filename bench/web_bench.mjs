// SPDX-License-Identifier: GPL-3.0-or-later
// The page's speed beside the native command-line tool, in one run:
//   - a million-degree sweep: modalsynth-cli (native), the page's module
//     under node (one thread), and the page in headless Chromium (the
//     button pressed to the last report line, the chart drawn; the sweep
//     shared among a worker a core);
//   - the page's first load: the files it fetches (the service worker's
//     copies included), their size and gzip size;
//   - the first sweep of the example, pressed as soon as the button is
//     there: the time from opening the page to its last report line.
//   node web_bench.mjs WWW CLI   (scripts/web bench)
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { startServer } from "../web/tools/serve.mjs";
import { launchBrowser } from "../web/tests/browser.mjs";

const [www, cli] = process.argv.slice(2).map((path) => resolve(path));
if (!www || !cli) {
  console.error("usage: node web_bench.mjs WWW CLI");
  process.exit(2);
}
const runs = Number(process.env.MODALSYNTH_BENCH_RUNS ?? 3);
const work = mkdtempSync(join(tmpdir(), "modalsynth-web-bench-"));
// The shipped example's plant from 1 to 3 in 10^6 steps (the formula for e
// holds up to 3.08).
const million = join(work, "million.txt");
writeFileSync(
  million,
  "[Data]\nx1=1\nx2=0.5\nx3=0.2\nf0=1\nKu=2.78\nKf=1\npart=0.05\nu0=5\n[L1P]\na2=0.76\na1=2.02\n" +
    "[alfa]\nalfa1=1\nalfa2=3\nalfastep=0.000002\n",
);
const best = async (measure) => {
  let least = Infinity;
  for (let i = 0; i < runs; ++i) least = Math.min(least, await measure());
  return least;
};
const ms = (value) => `${value.toFixed(0)} ms`;

// The native tool.
const expected = spawnSync(cli, ["--params", million, "sweep"], { env: { ...process.env, LC_ALL: "C" } }).stdout.toString();
const native = await best(async () => {
  const start = performance.now();
  spawnSync(cli, ["-q", "--params", million, "sweep"], { env: { ...process.env, LC_ALL: "C" } });
  return performance.now() - start;
});

// The page's module under node.
// (As .mjs: node 18 takes a .js file for CommonJS.)
copyFileSync(join(www, "modalsynth.js"), join(work, "modalsynth.mjs"));
const { default: createModalsynth } = await import(join(work, "modalsynth.mjs"));
const wasm = await WebAssembly.compile(readFileSync(join(www, "modalsynth.wasm")));
const core = await createModalsynth({
  instantiateWasm(imports, receive) {
    WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
    return {};
  },
});
const text = new Uint8Array(readFileSync(million));
let nodeLines = [];
const inNode = await best(async () => {
  nodeLines = [];
  const start = performance.now();
  core.runCommand({ command: "sweep", text, name: "million.txt", separator: ".", degree: "" }, {
    line: (line) => nodeLines.push(line),
  });
  return performance.now() - start;
});
const sameInNode = nodeLines.join("\n") + "\n" === expected;

// The page in Chromium.
const files = new Map();
const server = await startServer(www, 0, (path, bytes) => files.set(path, (files.get(path) ?? 0) + bytes));
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser(["--accept-lang=en-US,en"]);
let firstReport = 0;
let inPage = 0;
let sameInPage = false;
let workers = 0;
try {
  // The first load, the example's sweep pressed at once.
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("DOMContentLoaded", () => {
      const report = document.getElementById("report");
      new MutationObserver(() => {
        if (report.getAttribute("aria-busy") === "false" && report.children.length && !window.firstReport)
          window.firstReport = performance.now();
      }).observe(report, { attributes: true, childList: true });
      document.getElementById("sweep").click();
    });
  });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.firstReport);
  firstReport = await page.evaluate(() => window.firstReport);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await new Promise((done) => setTimeout(done, 500));

  // A million degrees, pressed to the last line.
  await page.evaluate(() => localStorage.clear());
  const input = await page.$("#params-open");
  await input.uploadFile(million);
  await page.waitForFunction(() => document.getElementById("params-name").textContent === "(million.txt)");
  await page.select("#separator", ".");
  inPage = await best(async () => {
    const before = await page.$eval("#report", (r) => r.children.length);
    const elapsed = await page.evaluate(
      () =>
        new Promise((done) => {
          const report = document.getElementById("report");
          let start = 0;
          const watch = new MutationObserver(() => {
            if (report.getAttribute("aria-busy") === "false") {
              watch.disconnect();
              requestAnimationFrame(() => done(performance.now() - start));
            }
          });
          watch.observe(report, { attributes: true, attributeFilter: ["aria-busy"] });
          start = performance.now();
          document.getElementById("sweep").click();
        }),
    );
    const lines = await page.$eval("#report", (r, from) => [...r.children].slice(from).map((l) => l.textContent), before);
    sameInPage = lines.join("\n") + "\n" === expected;
    workers = page.workers().length;
    return elapsed;
  });
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}

// Each file as often as it was sent whole (a file the browser already had
// costs no body).
let raw = 0;
let gzip = 0;
const fetched = [...files.keys()].sort();
for (const path of fetched) {
  const bytes = readFileSync(join(www, path));
  const times = files.get(path) / bytes.length;
  raw += files.get(path);
  gzip += gzipSync(bytes, { level: 9 }).length * times;
}
const listed = fetched.map((path) => {
  const times = files.get(path) / readFileSync(join(www, path)).length;
  return times === 1 ? path : `${path} ×${times}`;
});
console.log(`million-degree sweep: modalsynth-cli ${ms(native)}, page's module under node ${ms(inNode)}` +
  ` (${(inNode / native).toFixed(1)}x, one thread), page in Chromium ${ms(inPage)}` +
  ` (${(inPage / native).toFixed(1)}x, ${workers} workers)` +
  ` [best of ${runs}; reports ${sameInNode && sameInPage ? "identical" : "DIFFERENT"}]`);
console.log(`first load: ${fetched.length} files fetched (${listed.join(" ")}), ${(raw / 1024).toFixed(1)} KiB,` +
  ` ${(gzip / 1024).toFixed(1)} KiB gzip (goal 300 KB)`);
console.log(`first sweep of the example: ${ms(firstReport)} from opening the page (goal 1000 ms)`);
