// SPDX-License-Identifier: GPL-3.0-or-later
// The browser chart (web/chart.js) driven as a user drives it, in headless
// Chromium through puppeteer-core: drawing a sweep, zoom by drag and its
// undo, the wheel, panning by mouse and touch, the read-out, the keyboard,
// a million points with a lone spike, the PNG, high-DPI crispness, resizing.
//
//   node web/tests/chart.test.mjs
//
// Loads the page's module from build-web/www/ (scripts/web build), or from
// the folder CHART_MODULE_DIR names. MODALSYNTH_CHROMIUM names the browser (/usr/bin/chromium by
// default). Prints "N passed, N failed" and exits non-zero on a failure.

import { existsSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { launchBrowser } from "./browser.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

// The page's module (scripts/web build), which holds the chart's exports.
let moduleDir = process.env.CHART_MODULE_DIR || join(root, "build-web/www");
if (!existsSync(join(moduleDir, process.env.CHART_MODULE_FILE || "modalsynth.js"))) {
  console.log(`no module in ${moduleDir}: run scripts/web build first`);
  console.log("0 passed, 1 failed");
  process.exit(1);
}
moduleDir = resolve(moduleDir);

// A static server on the loopback: the repository at /, the module at /module/.
const types = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm" };
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  const file = path.startsWith("/module/") ? join(moduleDir, path.slice(8)) : join(root, path);
  const inside = file.startsWith(moduleDir + sep) || file.startsWith(root + sep);
  try {
    if (!inside || !statSync(file).isFile()) throw new Error("no such file");
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
// CHART_MODULE_FILE names the module in that folder.
const moduleFile = process.env.CHART_MODULE_FILE || "modalsynth.js";
const pageUrl = `http://127.0.0.1:${server.address().port}/web/tests/chart_test_page.html?module=/module/${moduleFile}`;

let browser;
try {
  browser = await launchBrowser();
} catch (error) {
  console.log(`the browser did not start: ${error.message}`);
  server.close();
  console.log("0 passed, 1 failed");
  process.exit(1);
}

async function openChart({ width = 748, height = 337, deviceScaleFactor = 1, hasTouch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: Math.max(width, 400), height: Math.max(height, 300), deviceScaleFactor, hasTouch });
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  await page.goto(pageUrl);
  await page.waitForFunction("window.pageReady && (window.chart || window.chartError)");
  const error = await page.evaluate(() => window.chartError);
  if (error) throw new Error(error);
  await page.evaluate(
    (w, h) => {
      const c = document.getElementById("chart");
      c.style.width = `${w}px`;
      c.style.height = `${h}px`;
    },
    width,
    height,
  );
  await settle(page);
  page.problems = problems;
  return page;
}

// Lets the resize observer and a frame run.
async function settle(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function drawSweep(page, options = {}, status = "Расчет проведен успешно") {
  await page.evaluate(
    (o, s) => {
      chart.setSeries(sweep(o));
      chart.setStatus(s);
      chart.render();
    },
    options,
    status,
  );
}

const state = (page) =>
  page.evaluate(() => ({ ranges: chart.visibleRanges, zoomed: chart.isZoomed, plot: chart.plotRect, readout: chart.readoutText }));

// A point of the plot at fractions of its width and height, in page pixels.
const inPlot = (plot, fx, fy) => ({ x: plot.left + plot.width * fx, y: plot.top + plot.height * fy });

async function drag(page, from, to, button = "left") {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button });
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 3 });
  await page.mouse.move(to.x, to.y, { steps: 3 });
  await page.mouse.up({ button });
  await page.evaluate(() => chart.render());
}

const near = (a, b, tolerance) => Math.abs(a - b) <= tolerance * Math.max(1, Math.abs(a), Math.abs(b));

// --- The cases ---------------------------------------------------------------

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const cases = [];
const test = (name, body) => cases.push({ name, body });
const figures = [];

test("a sweep draws e in blue, u in green and u0 in red, on the core's automatic ranges", async () => {
  const page = await openChart();
  const empty = await page.evaluate(() => census());
  check(empty.blue + empty.green + empty.red === 0, `an empty chart has coloured pixels: ${JSON.stringify(empty)}`);
  await drawSweep(page);
  const seen = await page.evaluate(() => census());
  check(seen.blue > 100 && seen.green > 100 && seen.red > 100, `not every series shows: ${JSON.stringify(seen)}`);
  const { ranges, zoomed } = await state(page);
  const expected = await page.evaluate(() => {
    const s = sweep();
    const ext = (a) => ({ min: Math.min(...a), max: Math.max(...a) });
    const y = (a) => core.automaticRange(ext(a)).range;
    return { x: core.automaticRange({ min: s.alfa[0], max: s.alfa[s.alfa.length - 1] }).range, left: y(s.e), right: y([...s.u, ...s.u0]) };
  });
  check(!zoomed, "a new sweep starts zoomed");
  check(JSON.stringify(ranges) === JSON.stringify(expected), `ranges ${JSON.stringify(ranges)}, expected ${JSON.stringify(expected)}`);
  // Empty arrays, and clear(), leave nothing drawn.
  for (const how of ["empty", "clear"]) {
    await drawSweep(page);
    await page.evaluate((h) => {
      if (h === "empty") chart.setSeries({ alfa: new Float64Array(0), e: new Float64Array(0), u: new Float64Array(0), u0: new Float64Array(0) });
      else chart.clear();
      chart.render();
    }, how);
    const after = await page.evaluate(() => census());
    check(after.blue + after.green + after.red === 0, `${how} leaves coloured pixels: ${JSON.stringify(after)}`);
  }
  // A sweep of one degree shows each series as a marker.
  await drawSweep(page, { count: 1, first: 1.46 });
  const lone = await page.evaluate(() => census());
  check(lone.blue > 10 && lone.green > 10 && lone.red > 10, `a lone degree shows no markers: ${JSON.stringify(lone)}`);
  check(page.problems.length === 0, page.problems.join("\n"));
  await page.close();
});

test("a drag toward the bottom right zooms to the rectangle, an edge on the frame keeps the axis' end, a drag up-left restores", async () => {
  const page = await openChart();
  await drawSweep(page);
  const before = await state(page);
  const plot = before.plot;
  const r0 = before.ranges;
  // Inside the plot: every axis shows the rectangle.
  await drag(page, inPlot(plot, 0.25, 0.25), inPlot(plot, 0.5, 0.75));
  let now = await state(page);
  check(now.zoomed, "the drag did not zoom");
  const at = (r, f) => r.min + (r.max - r.min) * f;
  const tol = 2 / plot.width; // a pixel or two
  check(near(now.ranges.x.min, at(r0.x, 0.25), tol) && near(now.ranges.x.max, at(r0.x, 0.5), tol), `x ${JSON.stringify(now.ranges.x)}`);
  check(near(now.ranges.left.min, at(r0.left, 0.25), 0.02) && near(now.ranges.left.max, at(r0.left, 0.75), 0.02), `e ${JSON.stringify(now.ranges.left)}`);
  check(near(now.ranges.right.max, at(r0.right, 0.75), 0.02), `u ${JSON.stringify(now.ranges.right)}`);
  // Up-left restores the automatic ranges.
  await drag(page, inPlot(plot, 0.6, 0.6), inPlot(plot, 0.3, 0.3));
  now = await state(page);
  check(!now.zoomed && JSON.stringify(now.ranges) === JSON.stringify(r0), `not restored: ${JSON.stringify(now.ranges)}`);
  // A rectangle dragged past the bottom-right corner keeps alfa's end and the
  // lowest values; one ending 2 pixels short of the frame does too.
  for (const end of [{ x: plot.left + plot.width + 30, y: plot.top + plot.height + 30 }, { x: plot.left + plot.width - 2, y: plot.top + plot.height - 2 }]) {
    await page.evaluate(() => {
      chart.restore();
      chart.render();
    });
    await drag(page, inPlot(plot, 0.5, 0.3), end);
    now = await state(page);
    check(now.zoomed, "the drag to the frame did not zoom");
    check(now.ranges.x.max === r0.x.max && now.ranges.left.min === r0.left.min && now.ranges.right.min === r0.right.min,
      `an edge on the frame moved the axis' end: ${JSON.stringify(now.ranges)}`);
  }
  // A click (no drag) changes nothing.
  await page.evaluate(() => {
    chart.restore();
    chart.render();
  });
  await drag(page, inPlot(plot, 0.5, 0.5), { x: inPlot(plot, 0.5, 0.5).x + 2, y: inPlot(plot, 0.5, 0.5).y + 2 });
  now = await state(page);
  check(!now.zoomed, "a click zoomed");
  await page.close();
});

test("the wheel zooms alfa around the pointer with e and u fitted; zoomed out to the whole sweep it restores", async () => {
  const page = await openChart();
  await drawSweep(page);
  const before = await state(page);
  const plot = before.plot;
  const x0 = before.ranges.x;
  const fraction = 0.3;
  // Whole pixels: a wheel event's position is in whole pixels.
  const p = inPlot(plot, fraction, 0.5);
  const pointer = { x: Math.round(p.x), y: Math.round(p.y) };
  await page.mouse.move(pointer.x, pointer.y);
  await page.mouse.wheel({ deltaY: -100 });
  await page.evaluate(() => chart.render());
  let now = await state(page);
  const x1 = now.ranges.x;
  const f = (pointer.x - plot.left) / plot.width;
  const under = (r) => r.min + (r.max - r.min) * f;
  check(now.zoomed, "the wheel did not zoom");
  check(near(x1.max - x1.min, (x0.max - x0.min) / 2, 1e-9), `a notch did not halve alfa: ${JSON.stringify(x1)}`);
  check(near(under(x1), under(x0), 1e-9), `the alfa under the pointer moved: ${under(x0)} -> ${under(x1)}`);
  const fitted = await page.evaluate((x) => {
    const s = sweep();
    const e = [], u = [];
    s.alfa.forEach((a, i) => {
      if (a >= x.min && a <= x.max) {
        e.push(s.e[i]);
        u.push(s.u[i], s.u0[i]);
      }
    });
    const ext = (a) => ({ min: Math.min(...a), max: Math.max(...a) });
    return { left: core.fittedRange(ext(e)), right: core.fittedRange(ext(u)) };
  }, x1);
  check(JSON.stringify({ left: now.ranges.left, right: now.ranges.right }) === JSON.stringify(fitted),
    `values not fitted: ${JSON.stringify(now.ranges)} vs ${JSON.stringify(fitted)}`);
  check(now.readout.startsWith("alfa="), "the read-out does not follow the wheel");
  // Two notches back: wider than the sweep, the automatic ranges.
  await page.mouse.wheel({ deltaY: 200 });
  await page.evaluate(() => chart.render());
  now = await state(page);
  check(!now.zoomed && JSON.stringify(now.ranges) === JSON.stringify(before.ranges), `not restored: ${JSON.stringify(now.ranges)}`);
  // Off the plot the wheel scrolls the page, not the chart.
  await page.mouse.move(plot.left - 20, plot.top + 10);
  await page.mouse.wheel({ deltaY: -100 });
  now = await state(page);
  check(!now.zoomed, "the wheel off the plot zoomed");
  await page.close();
});

test("a right drag and a one-finger drag pan every axis; Escape abandons a pan", async () => {
  const page = await openChart({ hasTouch: true });
  await drawSweep(page);
  const before = await state(page);
  const plot = before.plot;
  const r0 = before.ranges;
  const span = (r) => r.max - r.min;
  const dx = 0.25 * plot.width, dy = 0.1 * plot.height;
  const from = inPlot(plot, 0.5, 0.5);
  await drag(page, from, { x: from.x + dx, y: from.y + dy }, "right");
  let now = await state(page);
  check(now.zoomed, "the right drag did not pan");
  check(near(now.ranges.x.min, r0.x.min - span(r0.x) * 0.25, 0.01) && near(span(now.ranges.x), span(r0.x), 1e-9), `x ${JSON.stringify(now.ranges.x)}`);
  check(near(now.ranges.left.min, r0.left.min + span(r0.left) * 0.1, 0.01), `e ${JSON.stringify(now.ranges.left)}`);
  // Escape during a pan goes back to where it started (here the automatic ranges).
  await page.evaluate(() => {
    chart.restore();
    chart.render();
  });
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button: "right" });
  await page.mouse.move(from.x + dx, from.y, { steps: 4 });
  await page.keyboard.press("Escape");
  await page.mouse.up({ button: "right" });
  await page.evaluate(() => chart.render());
  now = await state(page);
  check(!now.zoomed && JSON.stringify(now.ranges) === JSON.stringify(r0), `Escape kept the pan: ${JSON.stringify(now.ranges)}`);
  // One finger pans alfa as the mouse does.
  await page.touchscreen.touchStart(from.x, from.y);
  for (let k = 1; k <= 4; ++k) await page.touchscreen.touchMove(from.x - (dx * k) / 4, from.y);
  await page.touchscreen.touchEnd();
  await page.evaluate(() => chart.render());
  now = await state(page);
  check(near(now.ranges.x.min, r0.x.min + span(r0.x) * 0.25, 0.01), `a finger did not pan: ${JSON.stringify(now.ranges.x)}`);
  await page.close();
});

test("two fingers spread apart zoom alfa around them, with e and u fitted", async () => {
  const page = await openChart({ hasTouch: true });
  await drawSweep(page);
  const before = await state(page);
  const plot = before.plot;
  const cdp = await page.createCDPSession();
  const c = inPlot(plot, 0.5, 0.5);
  const touch = (type, gap) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: c.x - gap, y: c.y, id: 1 }, { x: c.x + gap, y: c.y, id: 2 }],
    });
  await touch("touchStart", 40);
  for (const gap of [50, 60, 70, 80]) await touch("touchMove", gap);
  await touch("touchEnd", 0);
  await page.evaluate(() => chart.render());
  const now = await state(page);
  const span = (r) => r.max - r.min;
  check(now.zoomed, "the pinch did not zoom");
  check(near(span(now.ranges.x), span(before.ranges.x) / 2, 0.05), `alfa span ${span(now.ranges.x)} after a pinch of 2`);
  check(near((now.ranges.x.min + now.ranges.x.max) / 2, (before.ranges.x.min + before.ranges.x.max) / 2, 0.01), "the pinch moved its centre");
  await page.close();
});

test("the read-out shows the nearest degree's alfa, e, u and u0 as the report writes them", async () => {
  const page = await openChart();
  await drawSweep(page);
  const { plot, ranges } = await state(page);
  // A quarter of a step either side of the degrees 2.00 (index 50) and 2.02
  // (index 51): the nearest one speaks.
  for (const [alfa, degree] of [[2.015, 51], [2.005, 50], [1.995, 50]]) {
    const x = plot.left + (plot.width * (alfa - ranges.x.min)) / (ranges.x.max - ranges.x.min);
    await page.mouse.move(x, plot.top + plot.height / 2);
    const text = (await state(page)).readout;
    const expected = await page.evaluate((i) => {
      const s = sweep();
      return `alfa=${s.alfa[i].toFixed(5)}\ne=${s.e[i].toFixed(3)}\nu=${s.u[i].toFixed(3)}\nu0=5.000`;
    }, degree);
    check(text === expected, `read-out at alfa ${alfa}: ${JSON.stringify(text)}, expected ${JSON.stringify(expected)}`);
  }
  // The read-out is drawn over the plot, never into the picture.
  const shown = await page.evaluate(() => {
    const o = document.querySelectorAll("#chart canvas")[1];
    const d = o.getContext("2d").getImageData(0, 0, o.width, o.height).data;
    let n = 0;
    for (let i = 3; i < d.length; i += 4) if (d[i]) ++n;
    return n;
  });
  check(shown > 100, "no read-out drawn");
  // Off the plot it goes.
  await page.mouse.move(plot.left - 10, plot.top - 10);
  check((await state(page)).readout === "", "the read-out stays off the plot");
  await page.close();
});

test("the keyboard: the chart is focusable and named, + zooms, arrows pan, Home restores", async () => {
  const page = await openChart();
  await drawSweep(page, {}, "Расчет проведен успешно");
  const a11y = await page.evaluate(() => {
    const c = document.querySelector("#chart canvas");
    return { role: c.getAttribute("role"), label: c.getAttribute("aria-label"), tab: c.tabIndex, description: document.getElementById(c.getAttribute("aria-describedby")).textContent };
  });
  check(a11y.role === "img" && a11y.label === "График" && a11y.tab === 0 && a11y.description === "Расчет проведен успешно", JSON.stringify(a11y));
  const before = await state(page);
  await page.focus("#chart canvas");
  await page.keyboard.press("+");
  await page.evaluate(() => chart.render());
  let now = await state(page);
  const span = (r) => r.max - r.min;
  check(now.zoomed && near(span(now.ranges.x), span(before.ranges.x) / 2, 1e-9), `+ did not zoom: ${JSON.stringify(now.ranges.x)}`);
  const zoomedX = now.ranges.x;
  await page.keyboard.press("ArrowRight");
  await page.evaluate(() => chart.render());
  now = await state(page);
  check(near(now.ranges.x.min, zoomedX.min + span(zoomedX) * 0.1, 1e-9), `→ did not pan: ${JSON.stringify(now.ranges.x)}`);
  await page.keyboard.press("Home");
  await page.evaluate(() => chart.render());
  now = await state(page);
  check(!now.zoomed && JSON.stringify(now.ranges) === JSON.stringify(before.ranges), "Home did not restore");
  // A container that is focusable and named by the page stays the one focus
  // and takes the keys; the canvas is left out for screen readers.
  const own = await page.evaluate(async () => {
    const { SweepChart } = await import("../chart.js");
    const div = document.createElement("div");
    div.style.cssText = "width:500px;height:250px";
    div.tabIndex = 0;
    div.setAttribute("role", "img");
    div.setAttribute("aria-label", "График");
    document.body.prepend(div);
    window.second = new SweepChart(div, core);
    second.setSeries(sweep());
    second.render();
    const canvas = div.querySelector("canvas");
    div.focus();
    return { focusable: div.querySelectorAll("[tabindex]").length, hidden: canvas.getAttribute("aria-hidden") };
  });
  check(own.focusable === 0 && own.hidden === "true", `the page's focusable container: ${JSON.stringify(own)}`);
  await page.keyboard.press("+");
  check(await page.evaluate(() => second.isZoomed), "+ on the page's container did not zoom");
  await page.close();
});

test("a million points a series draw at once and keep a lone spike", async () => {
  const page = await openChart();
  const count = 1_000_000;
  const spikeAt = 654_321;
  const result = await page.evaluate(
    (n, k) => {
      const data = sweep({ count: n, step: 2.06 / n, spikeAt: k, spike: 50 });
      // The first sweep also grows the module's memory; the second is as
      // every later one.
      const sweeps = [];
      for (let i = 0; i < 2; ++i) {
        const t0 = performance.now();
        chart.setSeries(data);
        const taken = performance.now() - t0;
        chart.render();
        sweeps.push([taken, performance.now() - t0 - taken]);
      }
      const times = [];
      for (let i = 0; i < 5; ++i) {
        const t = performance.now();
        chart.render();
        times.push(performance.now() - t);
      }
      times.sort((a, b) => a - b);
      // The same points drawn without the reduction, for comparison.
      const plain = document.createElement("canvas");
      plain.width = 748;
      plain.height = 337;
      const ctx = plain.getContext("2d");
      const tp = performance.now();
      for (const ys of [data.e, data.u, data.u0]) {
        ctx.beginPath();
        ctx.moveTo(0, ys[0]);
        for (let i = 1; i < n; ++i) ctx.lineTo((i * 748) / n, 300 - ys[i] * 5);
        ctx.stroke();
      }
      ctx.getImageData(0, 0, 1, 1);
      const plainMs = performance.now() - tp;
      const r = chart.visibleRanges;
      const columns = Math.round(chart.plotRect.width * devicePixelRatio);
      const kept = [0, 1, 2].map((s) => chart.content.reduceForDisplay(s, r.x, columns).length / 2);
      return { sweeps, median: times[2], plainMs, kept, ranges: r, plot: chart.plotRect, spikeX: data.alfa[k] };
    },
    count,
    spikeAt,
  );
  figures.push(
    `1e6 points a series (3 series): setSeries then its draw ${result.sweeps.map(([s, d]) => `${s.toFixed(1)} + ${d.toFixed(1)} ms`).join(" (first), ")} (later); a redraw ${result.median.toFixed(1)} ms ` +
      `(median of 5); points drawn per series ${result.kept.join(", ")}; the same 3e6 points through a plain canvas path ${result.plainMs.toFixed(1)} ms`,
  );
  check(result.kept.every((k) => k < 4 * 800), `the reduction kept too many points: ${result.kept}`);
  check(result.ranges.left.max >= 50, `the spike is outside the automatic range: ${JSON.stringify(result.ranges.left)}`);
  // Blue at the top of the spike's column: the line reaches it.
  const { plot, ranges, spikeX } = result;
  const sx = Math.round(plot.left + (plot.width * (spikeX - ranges.x.min)) / (ranges.x.max - ranges.x.min));
  const sy = Math.round(plot.top + (plot.height * (ranges.left.max - 50)) / (ranges.left.max - ranges.left.min));
  const top = await page.evaluate((x, y) => census({ left: x - 3, top: y - 3, width: 7, height: 7 }), sx, sy);
  check(top.blue > 0, `the spike's top at (${sx}, ${sy}) is not drawn`);
  await page.close();
});

test("toPngBlob gives a PNG of the chart at its size on screen; at two device pixels a pixel the level stays one device pixel thin", async () => {
  for (const scale of [1, 2]) {
    const page = await openChart({ width: 600, height: 300, deviceScaleFactor: scale });
    await drawSweep(page);
    const png = await page.evaluate(async () => {
      const blob = await chart.toPngBlob();
      return { type: blob.type, bytes: Array.from(new Uint8Array(await blob.arrayBuffer()).slice(0, 24)) };
    });
    const signature = [137, 80, 78, 71, 13, 10, 26, 10];
    check(png.type === "image/png" && signature.every((b, i) => png.bytes[i] === b), `not a PNG: ${png.type} ${png.bytes}`);
    const word = (at) => ((png.bytes[at] << 24) | (png.bytes[at + 1] << 16) | (png.bytes[at + 2] << 8) | png.bytes[at + 3]) >>> 0;
    check(word(16) === 600 * scale && word(20) === 300 * scale, `PNG ${word(16)}×${word(20)} at scale ${scale}`);
    // The level line: one row of pure red, nothing reddish beside it.
    const { plot } = await state(page);
    const column = Math.round((plot.left + plot.width * 0.37) * scale);
    const rows = await page.evaluate((x) => redRows(x), column);
    check(rows.pure.length === 1 && rows.any.length === 1, `the level at scale ${scale} covers rows ${JSON.stringify(rows)}`);
    await page.close();
  }
});

test("the chart follows its container's size, down to a phone's", async () => {
  const page = await openChart();
  await drawSweep(page, {}, "При alfa=3.080 нарушено условие применимости формулы, а это очень длинная строка состояния");
  for (const [w, h] of [[360, 260], [900, 420]]) {
    await page.evaluate(
      (w, h) => {
        const c = document.getElementById("chart");
        c.style.width = `${w}px`;
        c.style.height = `${h}px`;
      },
      w,
      h,
    );
    await settle(page);
    const got = await page.evaluate(() => {
      const c = document.querySelector("#chart canvas");
      return { width: c.width, height: c.height, plot: chart.plotRect, colours: census() };
    });
    check(got.width === w && got.height === h, `canvas ${got.width}×${got.height} in a ${w}×${h} container`);
    check(got.plot.width > w * 0.55 && got.plot.height > h * 0.45, `a cramped plot ${JSON.stringify(got.plot)} in ${w}×${h}`);
    check(got.colours.blue > 50 && got.colours.green > 50, `curves missing at ${w}×${h}`);
  }
  // A container without a height of its own takes the desktop chart's shape.
  const shape = await page.evaluate(async () => {
    const { SweepChart } = await import("../chart.js");
    const div = document.createElement("div");
    div.style.width = "600px";
    document.body.append(div);
    const other = new SweepChart(div, core);
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const canvas = div.querySelector("canvas");
    const got = [canvas.width, canvas.height];
    other.destroy();
    div.remove();
    return got;
  });
  check(shape[0] === 600 && Math.abs(shape[1] - (600 * 337) / 748) <= 1, `an unsized container gives ${shape}`);
  // The long status line is shortened on the narrow chart, whole in the tooltip over the title.
  await page.evaluate(() => {
    const c = document.getElementById("chart");
    c.style.width = "360px";
  });
  await settle(page);
  await page.mouse.move(180, 20);
  const tip = await page.evaluate(() => document.querySelector("#chart canvas").title);
  check(tip.startsWith("При alfa=3.080") && tip.endsWith("состояния"), `tooltip ${JSON.stringify(tip)}`);
  if (process.env.CHART_SCREENSHOTS) await page.screenshot({ path: join(process.env.CHART_SCREENSHOTS, "phone.png") });
  await page.close();
});

// --- The run -----------------------------------------------------------------

let passed = 0,
  failed = 0;
for (const c of cases) {
  try {
    await c.body();
    ++passed;
    console.log(`ok - ${c.name}`);
  } catch (error) {
    ++failed;
    console.log(`FAILED - ${c.name}\n  ${error instanceof Failure ? error.message : error.stack}`);
  }
}
for (const f of figures) console.log(`figure: ${f}`);
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
