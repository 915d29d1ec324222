// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's chart on a canvas: e(alfa) in blue against the left axis,
// u(alfa) in green and the level u0 in red against the right axis.
// (A plain drawing until the chart's own module takes this place.)
export class SweepChart {
  constructor(element, core) {
    this.element = element;
    this.core = core;
    this.canvas = document.createElement("canvas");
    element.append(this.canvas);
    this.series = null;
    this.status = "";
    new ResizeObserver(() => this.draw()).observe(element);
  }
  setStatus(text) {
    this.status = text;
  }
  setSeries(series) {
    this.series = series.alfa.length ? series : null;
    this.draw();
  }
  clear() {
    this.series = null;
    this.draw();
  }
  toPngBlob() {
    return new Promise((done) => this.canvas.toBlob(done, "image/png"));
  }
  draw() {
    const ratio = window.devicePixelRatio || 1;
    const width = this.element.clientWidth;
    const height = this.element.clientHeight;
    this.canvas.width = Math.max(1, Math.round(width * ratio));
    this.canvas.height = Math.max(1, Math.round(height * ratio));
    const g = this.canvas.getContext("2d");
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = "#fff";
    g.fillRect(0, 0, width, height);
    const box = { left: 56, right: width - 56, top: 10, bottom: height - 36 };
    g.strokeStyle = "#888";
    g.strokeRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    g.fillStyle = "#000";
    g.font = "12px sans-serif";
    g.textAlign = "center";
    g.fillText("alfa", (box.left + box.right) / 2, height - 6);
    g.save();
    g.translate(14, (box.top + box.bottom) / 2);
    g.rotate(-Math.PI / 2);
    g.fillText("e(alfa)", 0, 0);
    g.restore();
    g.save();
    g.translate(width - 10, (box.top + box.bottom) / 2);
    g.rotate(Math.PI / 2);
    g.fillText("u(alfa)", 0, 0);
    g.restore();
    const s = this.series;
    if (!s) return;
    const extent = (a) => {
      let lo = Infinity;
      let hi = -Infinity;
      for (const v of a) if (Number.isFinite(v)) (lo = Math.min(lo, v)), (hi = Math.max(hi, v));
      return lo < hi ? [lo, hi] : [lo - 1, hi + 1];
    };
    const [x0, x1] = extent(s.alfa);
    const [e0, e1] = extent(s.e);
    const [u0a, u1a] = extent([...extent(s.u), ...extent(s.u0)]);
    const line = (ys, lo, hi, colour) => {
      g.strokeStyle = colour;
      g.beginPath();
      for (let i = 0; i < ys.length; ++i) {
        const x = box.left + ((s.alfa[i] - x0) / (x1 - x0)) * (box.right - box.left);
        const y = box.bottom - ((ys[i] - lo) / (hi - lo)) * (box.bottom - box.top);
        i ? g.lineTo(x, y) : g.moveTo(x, y);
      }
      g.stroke();
    };
    line(s.e, e0, e1, "#0000ff");
    line(s.u, u0a, u1a, "#008000");
    line(s.u0, u0a, u1a, "#ff0000");
  }
}
