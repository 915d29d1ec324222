// SPDX-License-Identifier: GPL-3.0-or-later
// The page in headless Chromium, used as a person would: import a parameter
// file, press the buttons, read the report box, the dialog and the
// downloads, and compare them with the command-line tool on the same file,
// byte for byte.
//   node page_test.mjs WWW BIN   (WWW: the built page, BIN: build/bin)
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "../tools/serve.mjs";
import { launchBrowser } from "./browser.mjs";

const [www, bin] = process.argv.slice(2).map((path) => resolve(path));
if (!www || !bin) {
  console.error("usage: node page_test.mjs WWW BIN");
  process.exit(2);
}
const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const cliPath = join(bin, "modalsynth-cli");
const work = mkdtempSync(join(tmpdir(), "modalsynth-page-test-"));
const downloads = join(work, "downloads");
const COMMA_LOCALE = process.env.MODALSYNTH_COMMA_LOCALE ?? "ru_RU.UTF-8";

let passed = 0;
let failed = 0;
function check(name, condition, detail = "") {
  if (condition) {
    ++passed;
  } else {
    ++failed;
    console.log(`FAIL ${name}${detail ? `\n  ${detail.replace(/\n/g, "\n  ")}` : ""}`);
  }
}
const same = (name, actual, expected) =>
  check(name, actual === expected, `expected: ${JSON.stringify(expected)}\n  got:      ${JSON.stringify(actual)}`);

// The command-line tool: its standard output and error as text.
function cli(args, separator = ".") {
  const locale = separator === "," ? COMMA_LOCALE : "C";
  const run = spawnSync(cliPath, args, { env: { ...process.env, LC_ALL: locale, LANG: locale }, maxBuffer: 1 << 30 });
  return {
    stdout: run.stdout.toString("utf8"),
    stderr: run.stderr.toString("utf8"),
    stdoutBytes: run.stdout,
    status: run.status,
  };
}
const linesOf = (text) => (text === "" ? [] : text.replace(/\n$/, "").split("\n"));

// ---- the page, as a user drives it ----

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => check(`no script error on the page`, false, String(error)));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function allowDownloads(page) {
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
}

// Waits for a download to finish and returns its bytes (and removes it).
async function downloaded(name) {
  const path = join(downloads, name);
  for (let waited = 0; waited < 60_000; waited += 50) {
    if (existsSync(path) && !readdirSync(downloads).some((f) => f.endsWith(".crdownload"))) {
      const bytes = readFileSync(path);
      rmSync(path);
      return bytes;
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`no download ${name}`);
}

// The tool's error (exit status 1): its last line on standard error that is
// not one of its own notes ("modalsynth-cli: ...", such as the line naming
// an overflowing value).
function toolErrorLine(stderr) {
  return linesOf(stderr).filter((line) => !line.startsWith("modalsynth-cli: ")).at(-1) ?? "";
}

// Presses a button and waits for the command to write its last line
// (#report's aria-busy back to "false"); returns the lines it added and the
// error dialog's text ("" when it did not open), closing the dialog.
async function press(page, button) {
  const before = await page.$eval("#report", (r) => r.innerText.split("\n").filter((l) => l !== "").length);
  await page.evaluate(() => {
    const report = document.getElementById("report");
    window.commandDone = new Promise((done) => {
      let started = false;
      const watch = new MutationObserver(() => {
        const busy = report.getAttribute("aria-busy");
        if (busy === "true") started = true;
        else if (started) {
          watch.disconnect();
          done();
        }
      });
      watch.observe(report, { attributes: true, attributeFilter: ["aria-busy"] });
    });
  });
  await page.click(`#${button}`);
  await page.evaluate(() => window.commandDone);
  const lines = (await page.$eval("#report", (r) => r.innerText.split("\n").filter((l) => l !== ""))).slice(before);
  const error = await page.$eval("#error", (dialog) =>
    dialog.open ? document.getElementById("error-text").textContent : "",
  );
  if (error) await page.click("#error-ok");
  return { lines, error };
}

let uploads = 0;
// Imports a parameter file through «Открыть файл параметров…».
async function importFile(page, file) {
  const copy = join(work, `${String(++uploads).padStart(4, "0")}-${basename(file)}`);
  copyFileSync(file, copy);
  const input = await page.$("#params-open");
  await input.uploadFile(copy);
  await page.waitForFunction((name) => document.getElementById("params-name").textContent === `(${name})`, {}, basename(copy));
  return copy;
}

async function setSeparator(page, separator) {
  await page.select("#separator", separator);
}

// The page's sweep and coefficients over a file against the tool's.
async function compareFile(page, file, separator, { csv = false, degrees = [] } = {}) {
  const name = basename(file);
  await importFile(page, file);
  await setSeparator(page, separator);
  const sweep = await press(page, "sweep");
  const expected = cli(["--params", file, "sweep"], separator);
  same(`sweep report: ${name}`, sweep.lines.join("\n"), linesOf(expected.stdout).join("\n"));
  const toolError = expected.status === 1 ? toolErrorLine(expected.stderr) : "";
  same(`sweep error dialog: ${name}`, sweep.error, toolError);
  if (csv && !sweep.error) {
    await page.click("#csv");
    const bytes = await downloaded("modalsynth.csv");
    const tool = cli(["--params", file, "sweep", "--csv", "-"], separator).stdoutBytes;
    check(`CSV: ${name}`, Buffer.compare(bytes, tool) === 0, `${bytes.length} bytes against the tool's ${tool.length}`);
  }
  for (const degree of degrees) {
    await page.$eval("#degree", (box, text) => { box.value = text; }, degree);
    const result = await press(page, "coefficients");
    const tool = cli(["--params", file, "coefficients", degree], separator);
    same(`coefficients ${degree}: ${name}`, result.lines.join("\n"), linesOf(tool.stdout).join("\n"));
    same(`coefficients ${degree} error: ${name}`, result.error, tool.status === 1 ? toolErrorLine(tool.stderr) : "");
  }
}

const txtFiles = (folder) =>
  existsSync(folder) ? readdirSync(folder).filter((f) => f.endsWith(".txt")).sort().map((f) => join(folder, f)) : [];

// A file with values changed, in the work folder.
function variant(name, text) {
  const path = join(work, name);
  writeFileSync(path, text);
  return path;
}
const example = readFileSync(join(root, "examples/modalsynth.txt"), "utf8");

const server = await startServer(www);
const url = `http://127.0.0.1:${server.address().port}/`;
const started = Date.now();
let browser = await launchBrowser(["--accept-lang=en-US,en"]);
try {
  const page = await openPage(browser, url);
  await allowDownloads(page);

  // Every test input, with a point; the examples also with their CSV and
  // coefficients, a copy written with commas read with a comma.
  for (const file of txtFiles(join(root, "examples")))
    await compareFile(page, file, ".", { csv: true, degrees: ["1.46", "2", "-3", "1e30"] });
  for (const file of [...txtFiles(join(root, "fuzz/corpus/sweep")), ...txtFiles(join(root, "fuzz/corpus/parameter_file"))])
    await compareFile(page, file, ".", { csv: true });
  const generated = join(work, "generated");
  spawnSync(join(bin, "modalsynth-property-files"), [generated, process.env.MODALSYNTH_WEB_PROPERTY_FILES ?? "40"]);
  for (const file of txtFiles(generated)) await compareFile(page, file, file.endsWith("-comma.txt") ? "," : ".", { csv: true });
  const comma = variant("modalsynth-comma.txt", example.replace(/(=\s*-?\d*)\.(\d)/g, "$1,$2"));
  await compareFile(page, comma, ",", { csv: true, degrees: ["1,46", "2"] });
  // The same comma file read with a point: every value not read, as the
  // notice says.
  await compareFile(page, comma, ".");
  const notice = await page.$eval("#notice", (box) => box.textContent);
  check("notice names the values not read", /0[.,]1/.test(notice), JSON.stringify(notice));

  // Every field edited, over files that spell their keys and sections in
  // every way the file's rules allow: the core must read each edited value
  // (the echo shows them), and the exported file must compute as the tool
  // computes it.
  const edits = { x1: "1.25", x2: "0.5", x3: "0.25", f0: "1.5", Kf: "1", Ku: "2.5", part: "0.05", u0: "5",
    a2: "0.75", a1: "2", alfa1: "1", alfa2: "1.5", alfastep: "0.25" };
  const editedEcho = "x1=1.250 x2=0.500 x3=0.250 f0=1.500 Ku=2.500 Kf=1.000 part=0.050 u0=5.000 a2=0.750 a1=2.000";
  for (const file of [...txtFiles(join(root, "examples")), ...txtFiles(join(root, "fuzz/corpus/parameter_file")),
    ...txtFiles(join(root, "fuzz/corpus/sweep")), ...txtFiles(generated).slice(0, 10)]) {
    const copy = await importFile(page, file);
    await setSeparator(page, ".");
    await page.evaluate((values) => {
      for (const [key, value] of Object.entries(values)) {
        const field = document.querySelector(`input[name="${key}"]`);
        field.value = value;
        field.dispatchEvent(new Event("input", { bubbles: true }));
      }
    }, edits);
    const result = await press(page, "sweep");
    same(`every field edited: the echo: ${basename(file)}`, result.lines[1], editedEcho);
    await page.click("#params-save");
    const exported = variant(`exported-${basename(copy)}`, await downloaded(basename(copy)));
    same(`every field edited: the export computes alike: ${basename(file)}`, result.lines.join("\n"),
      linesOf(cli(["--params", exported, "sweep"]).stdout).join("\n"));
  }

  // A UTF-16 file (with its byte-order mark): the fields show its values, as
  // the core reads them, and an edited field is the value the sweep uses.
  const utf16 = variant("utf16.txt", Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(example, "utf16le")]));
  await importFile(page, utf16);
  await setSeparator(page, ".");
  same("UTF-16: the field shows the file's value", await page.$eval('input[name="Ku"]', (f) => f.value), "2.78");
  await page.$eval('input[name="Ku"]', (field) => field.select());
  await page.type('input[name="Ku"]', "3.5");
  const utf16Sweep = await press(page, "sweep");
  check("UTF-16: the edited value is the one computed", utf16Sweep.lines[1]?.includes("Ku=3.500"), utf16Sweep.lines[1]);
  await page.click("#params-save");
  const utf16Saved = variant("utf16-saved.txt", await downloaded(basename(await page.$eval("#params-name",
    (n) => n.textContent.slice(1, -1)))));
  same("UTF-16: the export computes alike", utf16Sweep.lines.join("\n"),
    linesOf(cli(["--params", utf16Saved, "sweep"]).stdout).join("\n"));

  // An overflow: the error dialog with the tool's text, the chart emptied.
  await importFile(page, variant("overflow.txt", example.replace("Ku=2.78", "Ku=1e39")));
  await setSeparator(page, ".");
  const overflow = await press(page, "sweep");
  same("overflow dialog", overflow.error, "Floating point overflow.");
  same("overflow status", await page.$eval("#status", (s) => s.textContent), "Расчет прерван: Floating point overflow.");
  // Long sweeps, shared out among the page's workers where the machine has
  // more than one core: the same report, CSV and dialog as the tool's, with
  // what ends the sweep in a later share (u0 crossed, e no longer
  // applying, an error) or in the first (a step that does not move alfa).
  const plant = example.replace(/\[alfa\][\s\S]*$/, "");
  const long = (name, text, alfa) => variant(name, `${text}[alfa]\nalfa1=${alfa[0]}\nalfa2=${alfa[1]}\nalfastep=${alfa[2]}\n`);
  await compareFile(page, long("long-crossing.txt", plant.replace(/u0=[^\n]*/, "u0=5"), [1, 3, 0.00002]), ".", { csv: true });
  await compareFile(page, long("long-not-applicable.txt", plant.replace(/u0=[^\n]*/, "u0=5").replace(/part=[^\n]*/, "part=0.1"),
    [1, 3, 0.00002]), ".", { csv: true });
  await compareFile(page, long("long-stall.txt", plant, [1000, 2000, 1e-6]), ".", { csv: true });
  await compareFile(page, long("long-error.txt", "[Data]\nx1=0\nx2=1\nx3=1\nf0=0\nKu=1\nKf=1\npart=0\nu0=1e30\n[L1P]\na2=1\na1=1\n",
    [5.5e12, 7.5e12, 2e7]), ".");
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  check("a long sweep takes a worker a core", cores < 2 || page.workers().length === Math.min(cores, 4),
    `${page.workers().length} workers, ${cores} cores`);

  // A typed degree that is not a number: the echo, then the message.
  await importFile(page, join(root, "examples/modalsynth.txt"));
  await page.$eval("#degree", (box) => { box.value = "два"; });
  const typed = await press(page, "coefficients");
  same("degree not a number: message", typed.error, "Надо указать степень устойчивости");
  same("degree not a number: the echo first", typed.lines[0], "Расчет выполнен для следующих исходных данных:");
  same("dialog title", await page.$eval("#error-title", (t) => t.textContent), "Модальный метод синтеза");

  // Editing a field changes only its line; the export keeps the rest.
  const documented = readFileSync(join(root, "docs/parameter-file.md"), "utf8").match(/```ini\n([\s\S]*?)```/)[1];
  const commentedCopy = await importFile(page, variant("commented.txt", documented));
  await page.$eval('input[name="Ku"]', (field) => { field.select(); });
  await page.type('input[name="Ku"]', "3.5");
  await page.click("#params-save");
  const saved = (await downloaded(basename(commentedCopy))).toString("utf8");
  same("export after an edit", saved, documented.replace("Ku=2.78", "Ku=3.5"));
  const edited = await press(page, "sweep");
  same("sweep after an edit", edited.lines.join("\n"),
    linesOf(cli(["--params", variant("edited.txt", saved), "sweep"]).stdout).join("\n"));

  // Kept across a reload.
  await page.reload({ waitUntil: "load" });
  same("field kept across a reload", await page.$eval('input[name="Ku"]', (f) => f.value), "3.5");
  const reloaded = await press(page, "sweep");
  same("sweep after a reload", reloaded.lines.join("\n"), edited.lines.join("\n"));

  // The share link opens the same parameters elsewhere and computes them.
  await page.click("#share");
  const link = await page.$eval("#share-link", (a) => a.href);
  check("share link keeps the data in the fragment", new URL(link).search === "" && link.includes("#"), link);
  const other = await browser.createBrowserContext();
  const shared = await other.newPage();
  await shared.goto(link, { waitUntil: "load" });
  await shared.waitForFunction(() => document.getElementById("report").innerText.includes("Для оптимальной"));
  const sharedLines = await shared.$eval("#report", (r) => r.innerText.split("\n").filter((l) => l !== ""));
  same("share link: the sweep", sharedLines.join("\n"), edited.lines.join("\n"));
  same("share link: the field", await shared.$eval('input[name="Ku"]', (f) => f.value), "3.5");
  await other.close();

  // «Пример» brings the shipped example back.
  await page.click("#example");
  await page.waitForFunction(() => document.querySelector('input[name="Ku"]').value === "2.78");
  same("example restored", (await press(page, "sweep")).lines.join("\n"),
    linesOf(cli(["--params", join(root, "examples/modalsynth.txt"), "sweep"]).stdout).join("\n"));

  // A long sweep shows its progress and can be cancelled; what it wrote
  // stays, and the next command runs.
  const longFile = variant("long.txt", example.replace("alfastep=0.02", "alfastep=0.000002").replace("alfa2=4", "alfa2=3"));
  await importFile(page, longFile);
  await page.evaluate(() => {
    window.commandDone = new Promise((done) => {
      const report = document.getElementById("report");
      const watch = new MutationObserver(() => {
        if (report.getAttribute("aria-busy") === "false") (watch.disconnect(), done());
      });
      watch.observe(report, { attributes: true, attributeFilter: ["aria-busy"] });
    });
  });
  await page.click("#sweep");
  await page.waitForSelector("#progress-box:not([hidden])", { timeout: 10_000 });
  await page.waitForFunction(() => Number(document.getElementById("progress").value) > 0, { timeout: 10_000 });
  same("progress while busy", await page.$eval("#report", (r) => r.getAttribute("aria-busy")), "true");
  await page.click("#cancel");
  await page.evaluate(() => window.commandDone);
  const afterCancel = await page.$eval("#report", (r) => r.innerText.split("\n").filter((l) => l !== ""));
  check("cancel: the report says so", /^Перебор прерван пользователем/.test(afterCancel.at(-1)), afterCancel.at(-1));
  check("cancel: the echo stays", afterCancel.at(-2).startsWith("x1="), afterCancel.at(-2));
  same("cancel: progress hidden", await page.$eval("#progress-box", (b) => b.hidden), true);
  // The points it made stay: their CSV begins the tool's CSV of the whole sweep.
  await page.click("#csv");
  const partial = (await downloaded("modalsynth.csv")).toString("latin1");
  const whole = cli(["--params", longFile, "sweep", "--csv", "-"]).stdoutBytes.toString("latin1");
  check("cancel: the points made stay", partial.split("\n").length > 3 && whole.startsWith(partial),
    `${partial.split("\n").length - 2} rows, ${partial.slice(0, 80)}`);
  await importFile(page, join(root, "examples/servo.txt"));
  same("a sweep after a cancel", (await press(page, "sweep")).lines.join("\n"),
    linesOf(cli(["--params", join(root, "examples/servo.txt"), "sweep"]).stdout).join("\n"));

  // Keyboard and screen readers: every control named, the report a log,
  // the notice a live region, the dialog keeping the focus; the chart as
  // PNG; a phone's width without sideways scrolling.
  const unnamed = await page.evaluate(() =>
    [...document.querySelectorAll("button, input, select, [tabindex]")]
      .filter((control) => !control.closest("[hidden]") && !control.hidden)
      .filter((control) => {
        const labelled = control.labels?.length || control.getAttribute("aria-label") || control.getAttribute("aria-labelledby");
        return !labelled && !control.textContent.trim();
      })
      .map((control) => control.id || control.name || control.outerHTML.slice(0, 60)),
  );
  same("every control has a name", unnamed.join(" "), "");
  same("the report is a log", await page.$eval("#report", (r) => r.getAttribute("role")), "log");
  same("the notice is announced", await page.$eval("#notice", (n) => n.getAttribute("aria-live")), "polite");
  await page.$eval("#degree", (box) => { box.value = "x"; });
  await page.click("#coefficients");
  await page.waitForSelector("#error[open]");
  const focusStays = [];
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press("Tab");
    focusStays.push(await page.evaluate(() => document.getElementById("error").contains(document.activeElement)));
  }
  same("the dialog keeps the focus", focusStays.join(" "), "true true true");
  await page.keyboard.press("Escape");
  same("Escape closes the dialog", await page.$eval("#error", (d) => d.open), false);
  await page.click("#png");
  const png = await downloaded("modalsynth.png");
  same("the chart as PNG", png.subarray(0, 8).toString("hex"), "89504e470d0a1a0a");
  await page.setViewport({ width: 360, height: 740 });
  same("a phone's width: nothing wider than the screen",
    await page.evaluate(() => document.documentElement.scrollWidth), 360);
  await page.setViewport({ width: 1000, height: 900 });

  // Offline: the server gone, the page still loads and computes; and the
  // browser can install it as an application.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await page.createCDPSession();
  const installable = await cdp.send("Page.getInstallabilityErrors");
  same("installable as an application", JSON.stringify(installable.installabilityErrors), "[]");
  const closed = new Promise((done) => server.close(done));
  server.closeAllConnections();
  await closed;
  await page.reload({ waitUntil: "load" });
  same("offline: a sweep", (await press(page, "sweep")).lines.join("\n"),
    linesOf(cli(["--params", join(root, "examples/servo.txt"), "sweep"]).stdout).join("\n"));
} catch (error) {
  check("the page's tests ran to their end", false, String(error?.stack ?? error));
} finally {
  await browser.close();
}

// The decimal separator from the browser's language.
browser = await launchBrowser(["--accept-lang=ru-RU,ru"]);
const again = await startServer(www);
try {
  const page = await openPage(browser, `http://127.0.0.1:${again.address().port}/`);
  await page.waitForFunction(() => document.querySelector('input[name="Ku"]').value !== "");
  same("Russian browser: comma", await page.$eval("#separator", (s) => s.value), ",");
  same("Russian browser: the example with commas", await page.$eval('input[name="Ku"]', (f) => f.value), "2,78");
  same("Russian browser: the example's sweep", (await press(page, "sweep")).lines.join("\n"),
    linesOf(cli(["--params", join(root, "examples/modalsynth.txt"), "sweep"]).stdout).join("\n"));
} catch (error) {
  check("the language tests ran to their end", false, String(error?.stack ?? error));
} finally {
  await browser.close();
  again.close();
}

rmSync(work, { recursive: true, force: true });
console.log(`page tests: ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
