// Loads the page in headless Chromium and prints its time to the first frame and the program's
// time per frame on the render benchmark's scene ("?bench"), measured inside the page.
//
// usage: node measure.mjs URL [WIDTHxHEIGHT] [PIXEL_RATIO]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, size = '390x844', ratio = '3'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zandor-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${profile}`, '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  ignoreDefaultArgs: ['--headless=new'],
});
const page = await browser.newPage();
await page.setViewport({ width, height, deviceScaleFactor: Number(ratio), hasTouch: true });
const result = {};
for (const query of ['', '?bench']) {
  await page.goto(url + query);
  await page.waitForFunction(() => window.zandorStats && zandorStats.frames > 30, { timeout: 90000 });
  const first = await page.evaluate(() => zandorStats.firstFrameMs);
  await new Promise((r) => setTimeout(r, 4000));
  const s = await page.evaluate(() => new Promise((res) => {
    const f0 = zandorStats.frames;
    const t0 = performance.now();
    setTimeout(() => {
      const ms = zandorStats.frameMs.slice(-120).sort((a, b) => a - b);
      res({ median: ms[Math.floor(ms.length / 2)], fps: (zandorStats.frames - f0) * 1000 / (performance.now() - t0) });
    }, 4000);
  }));
  result[query || 'title'] = { firstFrameMs: Math.round(first), frameMs: +s.median.toFixed(2), fps: +s.fps.toFixed(1) };
}
console.log(JSON.stringify(result));
await browser.close();
