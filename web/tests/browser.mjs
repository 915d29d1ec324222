// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's chromium, headless, for the page's tests and benchmark: a fresh
// profile each time, nothing reaching outside this machine.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const CHROMIUM = process.env.MODALSYNTH_CHROMIUM ?? "/usr/bin/chromium";

// Starts the browser; extraArgs e.g. ["--accept-lang=ru-RU,ru"]. close()
// also removes its profile.
export async function launchBrowser(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), "modalsynth-chromium-"));
  const args = [
    "--headless=new",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-dev-shm-usage",
    ...extraArgs,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: 120_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
