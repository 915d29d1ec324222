// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's chart in the browser: e(alfa) in blue against the left axis,
// u(alfa) in green and the level u0 in red against the right axis, under a
// two-line title whose second line is the status line, as the desktop's
// chart view draws it.
//
// The numbers come from the core (web/chart_binding.cpp): the automatic and
// fitted axis ranges, the ticks and their labels, the display reduction of
// each series (per device-pixel column the first, lowest, highest and last
// point, so that a million points draw at once and every extreme shows), the
// nearest degree and the read-out's text. This file only lays out and paints.
//
// Navigation, as on the desktop: a left drag toward the bottom right zooms to
// the rectangle (an edge within 3 pixels of the plot's frame, or beyond it,
// keeps that axis' end), one toward the top left restores the automatic
// ranges; the wheel zooms alfa around the pointer with e and u fitted to the
// points in sight; a right drag pans; Escape abandons a drag. On a touch
// screen one finger pans, two pinch alfa, a tap shows the read-out. With the
// chart focused the arrow keys pan, + and - zoom alfa around the middle, Home
// (or 0) restores. Over the plot the read-out shows alfa, e, u and u0 of the
// evaluated degree nearest to the pointer.
//
//   const chart = new SweepChart(container, core);
//   chart.setStatus(text);
//   chart.setSeries({alfa, e, u, u0});   // Float64Arrays, alfa ascending
//   chart.clear();
//   const blob = await chart.toPngBlob();

const CLICK_SLOP = 3; // CSS pixels a press may move and still be a click
const WHEEL_ZOOM_PER_NOTCH = 0.5; // a notch forward halves the alfa range
const KEY_PAN = 0.1; // an arrow key moves the ranges by a tenth
const MARGINS = { left: 6, top: 2, right: 6, bottom: 4 };
const FONT_FAMILY = 'system-ui, "DejaVu Sans", Arial, sans-serif';
const TITLE_FONT = 13;
const LABEL_FONT = 12;
const TICK_LENGTH = 4;
const GRID_COLOUR = "#d0d0d0";
const AXIS_COLOUR = "#8c8c8c";
const TEXT_COLOUR = "#202020";
const READOUT_LINE = "#606060";
const READOUT_FILL = "#ffffe8";
const SERIES_WIDTH = 1.5; // CSS pixels, as the desktop's pens
const MARKER_RADIUS = 3; // a lone point of e or u
const LEVEL_MARKER_HALF = 2.5; // a lone point of u0
const DEFAULT_ASPECT = "748 / 337"; // the desktop chart's size
// Coordinates beyond this many device pixels off the canvas are clipped
// before they reach the canvas, which draws wild values badly.
const FAR = 1e5;

const SERIES_ERROR = 0;
const SERIES_CONTROL = 1;
const SERIES_LEVEL = 2;

let nextId = 0;

function span(r) {
  return r.max - r.min;
}
function at(r, fraction) {
  return r.min + (r.max - r.min) * fraction;
}
function shifted(r, by) {
  return { min: r.min + by, max: r.max + by };
}
function valid(r) {
  return r.min <= r.max;
}
function union(a, b) {
  if (!valid(a)) return b;
  if (!valid(b)) return a;
  return { min: Math.min(a.min, b.min), max: Math.max(a.max, b.max) };
}
function copyRanges(r) {
  return { x: { ...r.x }, left: { ...r.left }, right: { ...r.right } };
}

// The part of the segment p-q inside the box, or null (Liang-Barsky).
function clipSegment(x0, y0, x1, y1, box) {
  let t0 = 0,
    t1 = 1;
  const dx = x1 - x0,
    dy = y1 - y0;
  const edges = [
    [-dx, x0 - box.left],
    [dx, box.right - x0],
    [-dy, y0 - box.top],
    [dy, box.bottom - y0],
  ];
  for (const [p, q] of edges) {
    if (p === 0) {
      if (q < 0) return null;
    } else {
      const t = q / p;
      if (p < 0) {
        if (t > t1) return null;
        if (t > t0) t0 = t;
      } else {
        if (t < t0) return null;
        if (t < t1) t1 = t;
      }
    }
  }
  return [x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy];
}

export class SweepChart {
  constructor(element, core) {
    if (!element || !core) throw new TypeError("SweepChart needs its container and the core module");
    this.element = element;
    this.core = core;
    this.texts = core.chartTexts();
    this.content = new core.ChartContent();
    this.status = "";
    this.automatic = this._automaticOf({ min: NaN, max: NaN }, { min: NaN, max: NaN }, { min: NaN, max: NaN });
    this.ranges = this._automaticRanges();
    this.zoomed = false;
    this.layout = null;
    this.readout = null; // {x, y, text, alfa} while shown
    this.band = null; // the zoom rectangle while shown, CSS pixels
    this.drag = null;
    this.touches = new Map();
    this.pinch = null;
    this.frame = 0;
    this.lastDrawMs = 0;

    this._buildDom();
    this._listen();
    this._resize();
  }

  // --- The page's interface ------------------------------------------------

  // The second title line; screen readers read it as the chart's description.
  setStatus(text) {
    this.status = text == null ? "" : String(text);
    this.description.textContent = this.status;
    this._invalidate();
  }

  // A sweep's points: alfa ascending, e, u and u0 of each degree. Empty
  // arrays clear the chart. New points end any zoom, pan or drag.
  setSeries({ alfa, e, u, u0 } = {}) {
    const xs = alfa || [];
    const columns = [e || [], u || [], u0 || []];
    for (let s = 0; s < columns.length; ++s) {
      const ys = columns[s];
      const n = Math.min(xs.length, ys.length);
      const first = (a) => (a.length === n ? a : Array.prototype.slice.call(a, 0, n));
      const view = this.content.fill(s, n);
      view.set(first(xs), 0);
      view.set(first(ys), n);
      this.content.finish(s);
    }
    this._newContent();
  }

  // An empty chart: no points, no status line.
  clear() {
    this.content.clear();
    this.setStatus("");
    this._newContent();
  }

  // A PNG of the chart as it shows now (its zoom, at its size on screen in
  // device pixels), without the read-out, the zoom rectangle or the focus.
  async toPngBlob() {
    this.render();
    const canvas = this.canvas;
    if (canvas.width === 0 || canvas.height === 0) throw new Error("the chart has no size to draw at");
    return new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("the chart could not be drawn as PNG"))), "image/png"),
    );
  }

  // What the chart shows, for the page and its tests.
  get visibleRanges() {
    return copyRanges(this.ranges);
  }
  get isZoomed() {
    return this.zoomed;
  }
  get readoutText() {
    return this.readout ? this.readout.text : "";
  }
  // The plot area in CSS pixels relative to the container.
  get plotRect() {
    const p = this.layout && this.layout.plot;
    return p ? { left: p.left, top: p.top, width: p.width, height: p.height } : null;
  }

  // Draws now instead of at the next frame.
  render() {
    if (this.frame) cancelAnimationFrame(this.frame);
    this.frame = 0;
    this._draw();
  }

  // Stops observing the container and removes the chart from it.
  destroy() {
    this.resizeObserver.disconnect();
    if (this.dprQuery) this.dprQuery.removeEventListener("change", this.dprListener);
    if (this.frame) cancelAnimationFrame(this.frame);
    for (const [type, listener] of Object.entries(this.focusListeners)) this.focusTarget.removeEventListener(type, listener);
    this.wrapper.remove();
    this.content.delete();
  }

  // --- Content and ranges --------------------------------------------------

  _newContent() {
    this._endDrag();
    this.touches.clear();
    this.pinch = null;
    this.readout = null;
    const x = this.content.xExtent();
    const wholeX = this.core.automaticRange(x).range;
    let left = this.content.valueExtent(SERIES_ERROR, wholeX);
    let right = union(this.content.valueExtent(SERIES_CONTROL, wholeX), this.content.valueExtent(SERIES_LEVEL, wholeX));
    this.automatic = this._automaticOf(x, left, right);
    this.restore();
  }

  _automaticOf(x, left, right) {
    return {
      x: this.core.automaticRange(x),
      left: this.core.automaticRange(left),
      right: this.core.automaticRange(right),
    };
  }

  _automaticRanges() {
    const a = this.automatic;
    return { x: { ...a.x.range }, left: { ...a.left.range }, right: { ...a.right.range } };
  }

  restore() {
    this.zoomed = false;
    this.ranges = this._automaticRanges();
    this._invalidate();
  }

  // Ranges of the user's choosing; ranges the numbers cannot resolve are
  // refused.
  showRanges(r) {
    const core = this.core;
    if (!core.resolvable(r.x) || !core.resolvable(r.left) || !core.resolvable(r.right)) return;
    this.zoomed = true;
    this.ranges = copyRanges(r);
    this._invalidate();
  }

  // An alfa range with e and u fitted to the points in it; as wide as the
  // automatic range, the automatic ranges.
  showAlfaRange(x) {
    if (span(x) * (1 + 1e-9) >= span(this.automatic.x.range)) {
      this.restore();
      return;
    }
    const c = this.content;
    const left = c.valueExtent(SERIES_ERROR, x);
    const right = union(c.valueExtent(SERIES_CONTROL, x), c.valueExtent(SERIES_LEVEL, x));
    const r = copyRanges(this.ranges);
    r.x = { ...x };
    if (valid(left)) r.left = this.core.fittedRange(left);
    if (valid(right)) r.right = this.core.fittedRange(right);
    this.showRanges(r);
  }

  // Zooms alfa by a factor (below 1 zooms in) around the alfa at a fraction
  // of the plot's width.
  zoomAlfa(factor, fraction) {
    const x = this.ranges.x;
    const a = at(x, fraction);
    const s = span(x) * factor;
    const zoomed = { min: a - s * fraction, max: a + s * (1 - fraction) };
    if (this.core.resolvable(zoomed)) this.showAlfaRange(zoomed);
  }

  // Zooms all three axes to a rectangle in CSS pixels.
  zoomToRectangle(left, top, right, bottom) {
    const plot = this.layout.plot;
    const pr = plot.left + plot.width,
      pb = plot.top + plot.height;
    let l = Math.min(left, right),
      r = Math.max(left, right),
      t = Math.min(top, bottom),
      b = Math.max(top, bottom);
    if (l <= plot.left + CLICK_SLOP) l = plot.left;
    if (r >= pr - CLICK_SLOP) r = pr;
    if (t <= plot.top + CLICK_SLOP) t = plot.top;
    if (b >= pb - CLICK_SLOP) b = pb;
    l = Math.max(l, plot.left);
    r = Math.min(r, pr);
    t = Math.max(t, plot.top);
    b = Math.min(b, pb);
    if (r - l <= 0 || b - t <= 0) return;
    const fx0 = (l - plot.left) / plot.width,
      fx1 = (r - plot.left) / plot.width;
    const fy0 = (pb - b) / plot.height,
      fy1 = (pb - t) / plot.height;
    const now = this.ranges;
    this.showRanges({
      x: { min: at(now.x, fx0), max: at(now.x, fx1) },
      left: { min: at(now.left, fy0), max: at(now.left, fy1) },
      right: { min: at(now.right, fy0), max: at(now.right, fy1) },
    });
  }

  // Every axis keeps its span; the offset counts at the scale of the press.
  _panFrom(pressRanges, plotSize, dxPixels, dyPixels) {
    if (!pressRanges || plotSize.width <= 0 || plotSize.height <= 0) return;
    const dx = dxPixels / plotSize.width,
      dy = dyPixels / plotSize.height;
    const { x, left, right } = pressRanges;
    this.showRanges({
      x: shifted(x, -span(x) * dx),
      left: shifted(left, span(left) * dy),
      right: shifted(right, span(right) * dy),
    });
  }

  // --- The page's elements -------------------------------------------------

  _buildDom() {
    const id = `sweep-chart-${++nextId}`;
    const wrapper = document.createElement("div");
    wrapper.className = "sweep-chart";
    wrapper.style.cssText = "position:absolute;inset:0;overflow:hidden;";
    const canvas = document.createElement("canvas");
    canvas.className = "sweep-chart-canvas";
    // The chart takes the keyboard focus and speaks to screen readers as an
    // image named «График» described by the status line; a container that
    // is focusable already (a tabindex of its own) is the focus and names
    // itself, and the canvas is then left out for screen readers.
    this.ownsFocus = !this.element.hasAttribute("tabindex");
    this.focusTarget = this.ownsFocus ? canvas : this.element;
    if (this.ownsFocus) {
      canvas.tabIndex = 0;
      canvas.setAttribute("role", "img");
      canvas.setAttribute("aria-label", this.texts.accessibleName);
      canvas.setAttribute("aria-describedby", `${id}-status`);
    } else {
      canvas.setAttribute("aria-hidden", "true");
      if (!this.element.hasAttribute("aria-label")) this.element.setAttribute("aria-label", this.texts.accessibleName);
      if (!this.element.hasAttribute("aria-describedby")) this.element.setAttribute("aria-describedby", `${id}-status`);
    }
    canvas.style.cssText =
      "position:absolute;left:0;top:0;display:block;outline:none;touch-action:none;user-select:none;-webkit-user-select:none;";
    const overlay = document.createElement("canvas");
    overlay.setAttribute("aria-hidden", "true");
    overlay.style.cssText = "position:absolute;left:0;top:0;display:block;pointer-events:none;";
    const description = document.createElement("span");
    description.id = `${id}-status`;
    description.style.cssText =
      "position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;";
    wrapper.append(canvas, overlay, description);

    const style = getComputedStyle(this.element);
    if (style.position === "static") this.element.style.position = "relative";
    this.element.append(wrapper);
    // A container with no height of its own takes the desktop chart's shape.
    if (this.element.clientHeight === 0 && !this.element.style.height) this.element.style.aspectRatio = DEFAULT_ASPECT;

    this.wrapper = wrapper;
    this.canvas = canvas;
    this.overlay = overlay;
    this.description = description;
    this.context = canvas.getContext("2d", { alpha: false });
    this.overlayContext = overlay.getContext("2d");
  }

  _listen() {
    const c = this.canvas;
    c.addEventListener("pointerdown", (e) => this._pointerDown(e));
    c.addEventListener("pointermove", (e) => this._pointerMove(e));
    c.addEventListener("pointerup", (e) => this._pointerUp(e));
    c.addEventListener("pointercancel", (e) => this._pointerCancel(e));
    c.addEventListener("pointerleave", (e) => {
      if (e.pointerType !== "touch" && !this.drag) this._hideReadout();
    });
    c.addEventListener("wheel", (e) => this._wheel(e), { passive: false });
    c.addEventListener("contextmenu", (e) => e.preventDefault());
    this.focusListeners = { keydown: (e) => this._key(e), focus: () => this._drawOverlay(), blur: () => this._drawOverlay() };
    for (const [type, listener] of Object.entries(this.focusListeners)) this.focusTarget.addEventListener(type, listener);

    this.resizeObserver = new ResizeObserver(() => this._resize());
    this.resizeObserver.observe(this.element);
    this.dprListener = () => this._watchPixelRatio(true);
    this._watchPixelRatio(false);
  }

  // A change of devicePixelRatio (browser zoom, another screen) redraws.
  _watchPixelRatio(changed) {
    if (this.dprQuery) this.dprQuery.removeEventListener("change", this.dprListener);
    this.dprQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    this.dprQuery.addEventListener("change", this.dprListener);
    if (changed) this._resize();
  }

  _resize() {
    const width = this.element.clientWidth,
      height = this.element.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    const deviceWidth = Math.round(width * ratio),
      deviceHeight = Math.round(height * ratio);
    for (const c of [this.canvas, this.overlay]) {
      c.style.width = `${width}px`;
      c.style.height = `${height}px`;
      if (c.width !== deviceWidth) c.width = deviceWidth;
      if (c.height !== deviceHeight) c.height = deviceHeight;
    }
    this.size = { width, height, ratio };
    this.readout = null;
    this.render();
  }

  _invalidate() {
    if (!this.frame) this.frame = requestAnimationFrame(() => this.render());
  }

  // --- Layout --------------------------------------------------------------

  _font(size, bold = false) {
    return `${bold ? "bold " : ""}${size * this.size.ratio}px ${FONT_FAMILY}`;
  }

  // The ticks of each axis: an automatic range with its tick count, a range
  // of the user's choosing at multiples of its step.
  _ticks() {
    const core = this.core;
    const of = (range, automatic) =>
      core.axisTicks(range, !this.zoomed && automatic.ticks >= 2 && automatic.ticks <= 12 ? automatic.ticks : 0);
    return {
      x: of(this.ranges.x, this.automatic.x),
      left: of(this.ranges.left, this.automatic.left),
      right: of(this.ranges.right, this.automatic.right),
    };
  }

  // Where everything goes, in device pixels (the plot also in CSS pixels).
  _layOut(ctx, ticks) {
    const { width, height, ratio } = this.size;
    const px = (v) => v * ratio;
    ctx.font = this._font(LABEL_FONT);
    const widest = (labels) => labels.reduce((w, l) => Math.max(w, ctx.measureText(l).width), 0);
    const labelHeight = px(LABEL_FONT * 1.25);
    const titleLine = px(TITLE_FONT * 1.3);
    const axisTitle = px(LABEL_FONT * 1.35);
    const top = px(MARGINS.top) + 2 * titleLine + px(4);
    const leftBand = px(MARGINS.left) + axisTitle + px(4) + widest(ticks.left.labels) + px(TICK_LENGTH + 3);
    const rightBand = px(MARGINS.right) + axisTitle + px(4) + widest(ticks.right.labels) + px(TICK_LENGTH + 3);
    const bottomBand = px(MARGINS.bottom) + axisTitle + px(2) + labelHeight + px(TICK_LENGTH + 2);
    // Half an x label may hang past either end of the plot.
    const xOverhang = ticks.x.labels.length ? widest(ticks.x.labels.slice(0, 1).concat(ticks.x.labels.slice(-1))) / 2 : 0;
    const left = Math.ceil(Math.max(leftBand, px(MARGINS.left) + xOverhang));
    const right = Math.floor(px(width) - Math.max(rightBand, px(MARGINS.right) + xOverhang));
    const bottom = Math.floor(px(height) - bottomBand);
    const plotTop = Math.ceil(top);
    const plot = {
      // device pixels: the area's edges lie on pixel boundaries
      dl: left,
      dt: plotTop,
      dr: Math.max(left + 1, right),
      db: Math.max(plotTop + 1, bottom),
    };
    plot.left = plot.dl / ratio;
    plot.top = plot.dt / ratio;
    plot.width = (plot.dr - plot.dl) / ratio;
    plot.height = (plot.db - plot.dt) / ratio;
    return { plot, titleLine, labelHeight, axisTitle };
  }

  // --- Painting ------------------------------------------------------------

  _draw() {
    const started = performance.now();
    const ctx = this.context;
    const { width, height, ratio } = this.size;
    if (!ctx || this.canvas.width === 0 || this.canvas.height === 0) {
      this.layout = null;
      return;
    }
    const px = (v) => v * ratio;
    const ticks = this._ticks();
    const layout = this._layOut(ctx, ticks);
    this.layout = layout;
    const plot = layout.plot;
    const r = this.ranges;
    const toX = (v) => plot.dl + ((v - r.x.min) / span(r.x)) * (plot.dr - plot.dl);
    const toY = (v, axis) => plot.db - ((v - axis.min) / span(axis)) * (plot.db - plot.dt);
    // A line of a device pixel's width on the pixel grid (thicker on screens
    // of several device pixels a CSS pixel).
    const lineWidth = Math.max(1, Math.floor(ratio));
    const onGrid = (v) => Math.floor(v) + lineWidth / 2;

    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);

    // The title: the heading, and the status line shortened in its middle
    // when too wide.
    ctx.fillStyle = TEXT_COLOUR;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.font = this._font(TITLE_FONT);
    const room = Math.max(0, px(width - MARGINS.left - MARGINS.right - 8));
    const status = this._elided(ctx, this.status, room);
    this.statusElided = status !== this.status;
    const middle = px(width) / 2;
    ctx.fillText(this.texts.heading, middle, px(MARGINS.top) + layout.titleLine / 2, room || undefined);
    ctx.fillText(status, middle, px(MARGINS.top) + layout.titleLine * 1.5);
    this.titleBottom = (px(MARGINS.top) + 2 * layout.titleLine) / ratio;

    // The grid: at the x ticks and the left axis' ticks.
    ctx.lineWidth = lineWidth;
    ctx.strokeStyle = GRID_COLOUR;
    ctx.beginPath();
    for (const v of ticks.x.values) {
      const x = onGrid(toX(v));
      ctx.moveTo(x, plot.dt);
      ctx.lineTo(x, plot.db + lineWidth);
    }
    for (const v of ticks.left.values) {
      const y = onGrid(toY(v, r.left));
      ctx.moveTo(plot.dl, y);
      ctx.lineTo(plot.dr + lineWidth, y);
    }
    ctx.moveTo(plot.dl, onGrid(plot.dt));
    ctx.lineTo(plot.dr + lineWidth, onGrid(plot.dt));
    ctx.stroke();

    // e and u, within the plot area.
    const columns = Math.max(1, plot.dr - plot.dl);
    const box = { left: plot.dl, top: plot.dt, right: plot.dr + lineWidth, bottom: plot.db + lineWidth };
    ctx.save();
    ctx.beginPath();
    ctx.rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    ctx.clip();
    const colours = this.texts.colours;
    for (const s of [SERIES_ERROR, SERIES_CONTROL]) {
      const axis = s === SERIES_ERROR ? r.left : r.right;
      const points = this.content.reduceForDisplay(s, r.x, columns);
      this._stroke(ctx, points, toX, (v) => toY(v, axis), colours[s], px(SERIES_WIDTH), false);
    }
    ctx.restore();

    // The frame: the axes' lines along the left, bottom and right.
    ctx.strokeStyle = AXIS_COLOUR;
    ctx.lineWidth = lineWidth;
    ctx.beginPath();
    ctx.moveTo(onGrid(plot.dl), plot.dt);
    ctx.lineTo(onGrid(plot.dl), plot.db + lineWidth);
    ctx.lineTo(onGrid(plot.dr) + lineWidth / 2, plot.db + lineWidth / 2);
    ctx.moveTo(onGrid(plot.dr), plot.dt);
    ctx.lineTo(onGrid(plot.dr), plot.db + lineWidth);
    // Tick marks outside the frame.
    const tick = px(TICK_LENGTH);
    for (const v of ticks.x.values) {
      const x = onGrid(toX(v));
      ctx.moveTo(x, plot.db + lineWidth);
      ctx.lineTo(x, plot.db + lineWidth + tick);
    }
    for (const v of ticks.left.values) {
      const y = onGrid(toY(v, r.left));
      ctx.moveTo(plot.dl, y);
      ctx.lineTo(plot.dl - tick, y);
    }
    for (const v of ticks.right.values) {
      const y = onGrid(toY(v, r.right));
      ctx.moveTo(plot.dr + lineWidth, y);
      ctx.lineTo(plot.dr + lineWidth + tick, y);
    }
    ctx.stroke();

    // The level u0: on the device-pixel grid, above the frame, in sight on
    // the frame's pixels above and below the plot.
    ctx.save();
    ctx.beginPath();
    ctx.rect(plot.dl, plot.dt - lineWidth, plot.dr + lineWidth - plot.dl, plot.db - plot.dt + 2 * lineWidth);
    ctx.clip();
    const level = this.content.reduceForDisplay(SERIES_LEVEL, r.x, columns);
    // One device pixel thin, as the desktop's level line.
    const pixel = (v) => Math.floor(v) + 0.5;
    this._stroke(ctx, level, (v) => pixel(toX(v)), (v) => pixel(toY(v, r.right)), colours[SERIES_LEVEL], 1, true);
    ctx.restore();

    // Tick labels: a label that would overlap the previous one is left out.
    ctx.fillStyle = TEXT_COLOUR;
    ctx.font = this._font(LABEL_FONT);
    ctx.textBaseline = "top";
    ctx.textAlign = "center";
    let lastRight = -Infinity;
    ticks.x.values.forEach((v, i) => {
      const label = ticks.x.labels[i];
      const x = toX(v);
      const half = ctx.measureText(label).width / 2;
      if (x - half < lastRight + px(4)) return;
      ctx.fillText(label, x, plot.db + lineWidth + tick + px(2));
      lastRight = x + half;
    });
    ctx.textBaseline = "middle";
    const sideLabels = (t, axis, x, align) => {
      ctx.textAlign = align;
      let lastTop = Infinity;
      t.values.forEach((v, i) => {
        const y = toY(v, axis);
        if (y + layout.labelHeight / 2 > lastTop) return;
        ctx.fillText(t.labels[i], x, y);
        lastTop = y - layout.labelHeight / 2;
      });
    };
    sideLabels(ticks.left, r.left, plot.dl - tick - px(3), "right");
    sideLabels(ticks.right, r.right, plot.dr + lineWidth + tick + px(3), "left");

    // Axis titles.
    ctx.font = this._font(LABEL_FONT, true);
    ctx.textAlign = "center";
    ctx.textBaseline = "bottom";
    ctx.fillText(this.texts.axisAlfa, (plot.dl + plot.dr) / 2, px(height - MARGINS.bottom));
    const vertical = (text, x) => {
      ctx.save();
      ctx.translate(x, (plot.dt + plot.db) / 2);
      ctx.rotate(-Math.PI / 2);
      ctx.textBaseline = "middle";
      ctx.fillText(text, 0, 0);
      ctx.restore();
    };
    vertical(this.texts.axisError, px(MARGINS.left) + layout.axisTitle / 2);
    vertical(this.texts.axisControl, px(width - MARGINS.right) - layout.axisTitle / 2);

    this.lastDrawMs = performance.now() - started;
    this._drawOverlay();
  }

  // A series' reduced points (x and y by turns) as a line; a lone point as a
  // marker.
  _stroke(ctx, points, toX, toY, colour, width, square) {
    const n = points.length / 2;
    if (n === 0) return;
    ctx.strokeStyle = colour;
    ctx.fillStyle = colour;
    ctx.lineWidth = width;
    ctx.lineJoin = "round";
    if (n === 1) {
      const x = toX(points[0]),
        y = toY(points[1]);
      if (Math.abs(x) > FAR || Math.abs(y) > FAR) return;
      ctx.beginPath();
      if (square) {
        const h = LEVEL_MARKER_HALF * this.size.ratio;
        ctx.rect(x - h, y - h, 2 * h, 2 * h);
      } else {
        ctx.arc(x, y, MARKER_RADIUS * this.size.ratio, 0, 2 * Math.PI);
      }
      ctx.fill();
      return;
    }
    const far = { left: -FAR, top: -FAR, right: this.canvas.width + FAR, bottom: this.canvas.height + FAR };
    const inside = (x, y) => x >= far.left && x <= far.right && y >= far.top && y <= far.bottom;
    ctx.beginPath();
    let px0 = toX(points[0]),
      py0 = toY(points[1]);
    let penAt = inside(px0, py0);
    if (penAt) ctx.moveTo(px0, py0);
    for (let i = 1; i < n; ++i) {
      const x = toX(points[2 * i]),
        y = toY(points[2 * i + 1]);
      if (penAt && inside(x, y)) {
        ctx.lineTo(x, y);
      } else {
        const part = clipSegment(px0, py0, x, y, far);
        if (part) {
          if (!penAt) ctx.moveTo(part[0], part[1]);
          ctx.lineTo(part[2], part[3]);
        }
        penAt = inside(x, y);
        if (penAt && !part) ctx.moveTo(x, y);
      }
      px0 = x;
      py0 = y;
    }
    ctx.stroke();
  }

  // The text shortened in its middle to fit the width, with «…».
  _elided(ctx, text, room) {
    if (!text || ctx.measureText(text).width <= room) return text;
    const chars = Array.from(text);
    const shortened = (keep) => chars.slice(0, Math.ceil(keep / 2)).join("") + "…" + chars.slice(chars.length - Math.floor(keep / 2)).join("");
    let lo = 0,
      hi = chars.length - 1;
    while (lo < hi) {
      const mid = Math.ceil((lo + hi) / 2);
      if (ctx.measureText(shortened(mid)).width <= room) lo = mid;
      else hi = mid - 1;
    }
    return shortened(lo);
  }

  // The overlay: the read-out, the zoom rectangle, the focus frame.
  _drawOverlay() {
    const ctx = this.overlayContext;
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, this.overlay.width, this.overlay.height);
    const layout = this.layout;
    if (!layout) return;
    const { ratio } = this.size;
    const px = (v) => v * ratio;
    const plot = layout.plot;

    if (this.band) {
      const b = this.band;
      ctx.fillStyle = "rgba(51, 153, 255, 0.2)";
      ctx.strokeStyle = "rgba(51, 153, 255, 0.9)";
      ctx.lineWidth = Math.max(1, Math.floor(ratio));
      const x = Math.round(px(b.left)),
        y = Math.round(px(b.top));
      const w = Math.round(px(b.right)) - x,
        h = Math.round(px(b.bottom)) - y;
      ctx.fillRect(x, y, w, h);
      ctx.strokeRect(x + ctx.lineWidth / 2, y + ctx.lineWidth / 2, w - ctx.lineWidth, h - ctx.lineWidth);
    }

    if (this.readout) {
      const ro = this.readout;
      const lineWidth = Math.max(1, Math.floor(ratio));
      const xr = this.ranges.x;
      const lineX = plot.dl + ((ro.alfa - xr.min) / span(xr)) * (plot.dr - plot.dl);
      ctx.strokeStyle = READOUT_LINE;
      ctx.lineWidth = lineWidth;
      if (lineX >= plot.dl && lineX <= plot.dr + lineWidth) {
        const x = Math.floor(lineX) + lineWidth / 2;
        ctx.beginPath();
        ctx.moveTo(x, plot.dt);
        ctx.lineTo(x, plot.db);
        ctx.stroke();
      }
      ctx.font = this._font(LABEL_FONT);
      const lines = ro.text.split("\n");
      const lineHeight = px(LABEL_FONT * 1.3);
      const textWidth = lines.reduce((w, l) => Math.max(w, ctx.measureText(l).width), 0);
      const boxWidth = textWidth + px(8),
        boxHeight = lines.length * lineHeight + px(6);
      const pointerX = px(ro.x),
        pointerY = px(ro.y);
      let cx = pointerX + px(14),
        cy = pointerY + px(14);
      if (cx + boxWidth > plot.dr) cx = pointerX - px(14) - boxWidth;
      if (cy + boxHeight > plot.db) cy = pointerY - px(14) - boxHeight;
      cx = Math.round(Math.max(cx, plot.dl));
      cy = Math.round(Math.max(cy, plot.dt));
      ctx.fillStyle = READOUT_FILL;
      ctx.fillRect(cx, cy, Math.ceil(boxWidth), Math.ceil(boxHeight));
      ctx.strokeRect(cx + lineWidth / 2, cy + lineWidth / 2, Math.ceil(boxWidth) - lineWidth, Math.ceil(boxHeight) - lineWidth);
      ctx.fillStyle = TEXT_COLOUR;
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      lines.forEach((l, i) => ctx.fillText(l, cx + px(4), cy + px(3) + lineHeight * (i + 0.5)));
    }

    // The focus frame, unless the page frames its own focusable container.
    if (this.ownsFocus && document.activeElement === this.canvas) {
      ctx.strokeStyle = "#3874d8";
      ctx.lineWidth = Math.max(1, Math.floor(ratio));
      ctx.setLineDash([px(1), px(2)]);
      ctx.strokeRect(ctx.lineWidth / 2, ctx.lineWidth / 2, this.overlay.width - ctx.lineWidth, this.overlay.height - ctx.lineWidth);
      ctx.setLineDash([]);
    }
  }

  // --- The pointer, the wheel and the keys ---------------------------------

  _position(e) {
    const box = this.canvas.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  }

  _inPlot(p) {
    const plot = this.layout && this.layout.plot;
    return !!plot && p.x >= plot.left && p.x < plot.left + plot.width && p.y >= plot.top && p.y < plot.top + plot.height;
  }

  // The read-out for the pointer at p; none off the plot or without points.
  _pointerAt(p) {
    if (!this._inPlot(p)) {
      this._hideReadout();
      return;
    }
    const plot = this.layout.plot;
    const alfa = at(this.ranges.x, (p.x - plot.left) / plot.width);
    const found = this.content.readout(alfa);
    if (!found.text) {
      this._hideReadout();
      return;
    }
    this.readout = { x: p.x, y: p.y, alfa: found.alfa, text: found.text };
    this._drawOverlay();
  }

  _hideReadout() {
    if (!this.readout) return;
    this.readout = null;
    this._drawOverlay();
  }

  _showTitleTip(p) {
    const over = this.statusElided && p.y < (this.titleBottom || 0);
    if (over) this.canvas.title = this.status;
    else this.canvas.removeAttribute("title");
  }

  _pointerDown(e) {
    if (!this.layout) return;
    const p = this._position(e);
    if (e.pointerType === "touch") {
      this.touches.set(e.pointerId, p);
      this.canvas.setPointerCapture(e.pointerId);
      if (this.touches.size === 1) {
        this._startDrag(e, p, "pan");
      } else if (this.touches.size === 2) {
        this._endDrag();
        this._startPinch();
      }
      e.preventDefault();
      return;
    }
    if (this.drag || (e.button !== 0 && e.button !== 2)) return;
    this.focusTarget.focus({ preventScroll: true });
    if (e.button === 0) {
      if (!this._inPlot(p)) return;
      this._startDrag(e, p, "zoom");
    } else {
      this._startDrag(e, p, "pan");
    }
    this.canvas.setPointerCapture(e.pointerId);
    e.preventDefault();
  }

  _startDrag(e, p, kind) {
    const plot = this.layout.plot;
    this.drag = {
      kind,
      pointerId: e.pointerId,
      button: e.button,
      touch: e.pointerType === "touch",
      start: p,
      moved: false,
      // a pan moves the ranges of its press, and only one that starts in
      // the plot moves them
      pressRanges: kind === "pan" && this._inPlot(p) ? copyRanges(this.ranges) : null,
      pressZoomed: this.zoomed,
      plotSize: { width: plot.width, height: plot.height },
    };
    this._hideReadout();
  }

  _startPinch() {
    const [a, b] = [...this.touches.values()];
    const plot = this.layout.plot;
    const centre = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
    const distance = Math.hypot(a.x - b.x, a.y - b.y);
    const fraction = (centre.x - plot.left) / plot.width;
    this.pinch = { distance: Math.max(distance, 1), alfa: at(this.ranges.x, fraction), span: span(this.ranges.x) };
    this._hideReadout();
  }

  _pointerMove(e) {
    const p = this._position(e);
    if (e.pointerType === "touch") {
      if (!this.touches.has(e.pointerId)) return;
      this.touches.set(e.pointerId, p);
      if (this.pinch && this.touches.size >= 2) {
        const [a, b] = [...this.touches.values()];
        const plot = this.layout.plot;
        const distance = Math.max(Math.hypot(a.x - b.x, a.y - b.y), 1);
        const fraction = ((a.x + b.x) / 2 - plot.left) / plot.width;
        const s = (this.pinch.span * this.pinch.distance) / distance;
        const x = { min: this.pinch.alfa - s * fraction, max: this.pinch.alfa + s * (1 - fraction) };
        if (this.core.resolvable(x)) this.showAlfaRange(x);
        return;
      }
    }
    const d = this.drag;
    if (!d || d.pointerId !== e.pointerId) {
      if (e.pointerType !== "touch" && !d) {
        this._showTitleTip(p);
        this._pointerAt(p);
      }
      return;
    }
    const dx = p.x - d.start.x,
      dy = p.y - d.start.y;
    if (!d.moved && Math.max(Math.abs(dx), Math.abs(dy)) <= CLICK_SLOP) return;
    d.moved = true;
    if (d.kind === "zoom") {
      // The rectangle shows only while the drag would zoom.
      if (dx > 0 && dy > 0) {
        const plot = this.layout.plot;
        this.band = {
          left: Math.max(d.start.x, plot.left),
          top: Math.max(d.start.y, plot.top),
          right: Math.min(p.x, plot.left + plot.width),
          bottom: Math.min(p.y, plot.top + plot.height),
        };
      } else {
        this.band = null;
      }
      this._drawOverlay();
    } else if (d.pressRanges) {
      this.canvas.style.cursor = "grabbing";
      this._panFrom(d.pressRanges, d.plotSize, dx, dy);
    }
  }

  _pointerUp(e) {
    const p = this._position(e);
    if (e.pointerType === "touch") {
      const d = this.drag;
      this.touches.delete(e.pointerId);
      if (this.pinch) {
        if (this.touches.size < 2) this.pinch = null;
        return;
      }
      if (d && d.pointerId === e.pointerId) {
        const moved = d.moved || Math.max(Math.abs(p.x - d.start.x), Math.abs(p.y - d.start.y)) > CLICK_SLOP;
        if (moved && d.pressRanges) this._panFrom(d.pressRanges, d.plotSize, p.x - d.start.x, p.y - d.start.y);
        this._endDrag();
        // A tap shows the read-out, as the pointer resting there would.
        if (!moved) this._pointerAt(p);
      }
      return;
    }
    const d = this.drag;
    if (!d || d.pointerId !== e.pointerId) return;
    const dx = p.x - d.start.x,
      dy = p.y - d.start.y;
    const moved = d.moved || Math.max(Math.abs(dx), Math.abs(dy)) > CLICK_SLOP;
    this._endDrag();
    if (d.kind === "zoom") {
      if (!moved) {
        this._pointerAt(p);
        return;
      }
      if (dx < 0 || dy < 0) this.restore();
      else if (dx > 0 && dy > 0) this.zoomToRectangle(d.start.x, d.start.y, p.x, p.y);
    } else if (moved && d.pressRanges) {
      this._panFrom(d.pressRanges, d.plotSize, dx, dy);
    }
    // The read-out follows once the new ranges are drawn.
    this.render();
    this._pointerAt(p);
  }

  _pointerCancel(e) {
    if (e.pointerType === "touch") {
      this.touches.delete(e.pointerId);
      if (this.touches.size < 2) this.pinch = null;
    }
    if (this.drag && this.drag.pointerId === e.pointerId) this._abandon();
  }

  // Abandons a drag: a pan goes back to the ranges it started from.
  _abandon() {
    const d = this.drag;
    if (!d) return false;
    this._endDrag();
    if (d.kind === "pan" && d.moved && d.pressRanges) {
      if (d.pressZoomed) this.showRanges(d.pressRanges);
      else this.restore();
    }
    return true;
  }

  _endDrag() {
    const d = this.drag;
    this.drag = null;
    this.band = null;
    this.canvas.style.cursor = "";
    if (d && this.canvas.hasPointerCapture && this.canvas.hasPointerCapture(d.pointerId)) {
      this.canvas.releasePointerCapture(d.pointerId);
    }
    this._drawOverlay();
  }

  _wheel(e) {
    const p = this._position(e);
    if (this.drag || this.pinch || !this._inPlot(p) || e.deltaY === 0) return;
    e.preventDefault();
    // A notch: 100 pixels, 3 lines or a page.
    const notches = -e.deltaY / (e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100);
    const plot = this.layout.plot;
    this.zoomAlfa(Math.pow(WHEEL_ZOOM_PER_NOTCH, notches), (p.x - plot.left) / plot.width);
    this.render();
    this._pointerAt(p);
  }

  _key(e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const r = this.ranges;
    let handled = true;
    switch (e.key) {
      case "Escape":
        handled = this._abandon();
        break;
      case "ArrowLeft":
      case "ArrowRight": {
        const by = span(r.x) * KEY_PAN * (e.key === "ArrowLeft" ? -1 : 1);
        this.showRanges({ x: shifted(r.x, by), left: r.left, right: r.right });
        break;
      }
      case "ArrowUp":
      case "ArrowDown": {
        const sign = e.key === "ArrowDown" ? -1 : 1;
        this.showRanges({
          x: r.x,
          left: shifted(r.left, span(r.left) * KEY_PAN * sign),
          right: shifted(r.right, span(r.right) * KEY_PAN * sign),
        });
        break;
      }
      case "+":
      case "=":
        this.zoomAlfa(WHEEL_ZOOM_PER_NOTCH, 0.5);
        break;
      case "-":
      case "_":
        this.zoomAlfa(1 / WHEEL_ZOOM_PER_NOTCH, 0.5);
        break;
      case "Home":
      case "0":
        this.restore();
        break;
      default:
        handled = false;
    }
    if (handled) {
      e.preventDefault();
      this._hideReadout();
    }
  }
}
