// SPDX-License-Identifier: GPL-3.0-or-later
// The page after a sweep of the shipped example, as a PNG for the
// documentation: node screenshot.mjs WWW OUTPUT.png (scripts/web screenshot).
import { launchBrowser } from "../tests/browser.mjs";
import { startServer } from "./serve.mjs";

const [www, output] = process.argv.slice(2);
const server = await startServer(www);
const browser = await launchBrowser(["--accept-lang=ru-RU,ru", "--lang=ru-RU"]);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 900 });
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: "networkidle0" });
  await page.click("#example");
  await page.click("#sweep");
  await page.waitForFunction(() => document.getElementById("report").innerText.includes("Для оптимальной"));
  await page.waitForFunction(() => document.getElementById("report").getAttribute("aria-busy") === "false");
  await new Promise((done) => setTimeout(done, 300));  // the chart's next frame
  await page.screenshot({ path: output, fullPage: true });
} finally {
  await browser.close();
  server.close();
}
