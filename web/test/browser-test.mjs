// The browser build played in headless Chromium, as a phone (390x844 CSS pixels at a device
// pixel ratio of 3, touch) and as a desktop browser (1280x720): the title matches the desktop
// build's picture of it, a tap on PLAY opens level 1000, a drag solves it, a reload keeps the
// solve, the Japanese title draws its glyphs, and the console says no error on the way.
//
// usage: node browser-test.mjs URL DESKTOP_SHOTS_DIR OUT_DIR STROKES_JSON SHARE_CODE_FILE
// Writes OUT_DIR/<shape>-<screen>.png and ends with "N passed, M failed".
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, desktopDir, outDir, strokesFile, codeFile] = process.argv.slice(2);
if (!codeFile) {
  console.error('usage: node browser-test.mjs URL DESKTOP_SHOTS_DIR OUT_DIR STROKES_JSON SHARE_CODE_FILE');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const SHAPES = [
  { name: '390x844', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: '1280x720', viewport: { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: true } },
];
// Mean difference per colour channel (0-255) below which two pictures of one screen match;
// the title's background level moves a little with the frame the picture is taken at.
const MATCH_LIMIT = 12;

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zandor-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // WebGL without a GPU is SwiftShader, which Chromium now wants asked for by name.
    '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, ignoreDefaultArgs: ['--headless=new'],
  });
  return { browser, profile };
}

const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._zandor_state())));

// Canvas pixels (from the top-left) to CSS pixels of the page.
async function toPage(page, fn, ...args) {
  return page.evaluate((fn, args) => {
    const out = Module._malloc(8);
    const ok = fn === 'button'
      ? Module.ccall('zandor_button_position', 'number', ['string', 'number'], [args[0], out])
      : Module._zandor_field_position(args[0], args[1], out);
    const x = Module.HEAPF32[out >> 2];
    const y = Module.HEAPF32[(out >> 2) + 1];
    Module._free(out);
    if (!ok) return null;
    const c = Module.canvas;
    const r = c.getBoundingClientRect();
    return { x: r.left + x * r.width / c.width, y: r.top + y * r.height / c.height };
  }, fn, args);
}

async function waitFor(page, predicate, arg, timeout = 30000) {
  try {
    await page.waitForFunction(predicate, { timeout, polling: 100 }, arg);
    return true;
  } catch {
    return false;
  }
}

async function openGame(page, query = '') {
  await page.goto(url + query, { waitUntil: 'load' });
  const started = await waitFor(page, () => window.zandorStats && zandorStats.frames > 30, null, 90000);
  await new Promise((r) => setTimeout(r, 1500));
  return started;
}

async function waitForScreen(page, screen, timeout = 15000) {
  return waitFor(page, (s) => JSON.parse(Module.UTF8ToString(Module._zandor_state())).screen === s,
    screen, timeout);
}

// Mean difference per channel of two PNG files, both scaled to one small size in the page.
async function difference(page, fileA, fileB) {
  const a = 'data:image/png;base64,' + fs.readFileSync(fileA).toString('base64');
  const b = 'data:image/png;base64,' + fs.readFileSync(fileB).toString('base64');
  return page.evaluate(async (a, b) => {
    const load = (src) => new Promise((res, rej) => {
      const img = new Image();
      img.onload = () => res(img);
      img.onerror = rej;
      img.src = src;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const w = 130;
    const h = Math.round(w * ia.height / ia.width);
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const pa = pixels(ia);
    const pb = pixels(ib);
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4)
      for (let k = 0; k < 3; k++) sum += Math.abs(pa[i + k] - pb[i + k]);
    return sum / (w * h * 3);
  }, a, b);
}

async function solveLevel(page, strokes) {
  for (const stroke of strokes.strokes) {
    const points = [];
    for (const [x, y] of stroke.points) points.push(await toPage(page, 'field', x, y));
    if (points.some((p) => !p)) return false;
    await page.touchscreen.touchStart(points[0].x, points[0].y);
    for (let i = 1; i < points.length; i++) {
      const steps = 30;
      for (let s = 1; s <= steps; s++) {
        const t = s / steps;
        await page.touchscreen.touchMove(points[i - 1].x + (points[i].x - points[i - 1].x) * t,
          points[i - 1].y + (points[i].y - points[i - 1].y) * t);
        await new Promise((r) => setTimeout(r, 16));
      }
    }
    await page.touchscreen.touchEnd();
    await new Promise((r) => setTimeout(r, (stroke.wait || 0.5) * 1000));
  }
  return true;
}

async function tapButton(page, name) {
  const p = await toPage(page, 'button', name);
  if (!p) return false;
  await page.touchscreen.tap(p.x, p.y);
  return true;
}

async function runShape(shape, strokes) {
  const { browser } = await launch();
  const errors = [];
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport(shape.viewport);
  const tag = shape.name;
  const shot = (name) => path.join(outDir, `${tag}-${name}.png`);

  check(`${tag}: the game starts`, await openGame(page));
  const first = await page.evaluate(() => zandorStats.firstFrameMs);
  console.log(`${tag}: first frame ${first.toFixed(0)} ms after the page started`);
  await page.screenshot({ path: shot('title') });
  const titleDiff = await difference(page, shot('title'), path.join(desktopDir, `${tag}-title.png`));
  check(`${tag}: the title matches the desktop's`, titleDiff < MATCH_LIMIT,
    `mean difference ${titleDiff.toFixed(2)} per channel`);

  const arrived = await waitFor(page, () => zandorStats.restOfPackageMs !== undefined, null, 30000);
  const music = (await state(page)).musicSeconds;
  check(`${tag}: the music and the later themes arrive after the first frame`,
    arrived && music > 5, `music ${music} s`);
  const frames = () => page.evaluate(() => zandorStats.frames);
  const running = async () => {
    const before = await frames();
    await new Promise((r) => setTimeout(r, 600));
    return (await frames()) > before;
  };
  const audioState = () => page.evaluate(() =>
    (Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none');
  const audioBefore = await audioState();
  check(`${tag}: a tap on the stages button opens the stages`,
    await tapButton(page, 'stages') && await waitForScreen(page, 'stageView'));
  await new Promise((r) => setTimeout(r, 1200));
  const audioAfter = await audioState();
  // Headless Chromium lets audio run before any gesture, whatever the policy says, so only
  // the state after the touch tells here.
  check(`${tag}: the sound runs after the first touch`, audioAfter === 'running',
    `audio ${audioBefore} before it, ${audioAfter} after`);
  await page.screenshot({ path: shot('stages') });
  await tapButton(page, 'back');
  await waitForScreen(page, 'mainView');
  await new Promise((r) => setTimeout(r, 800));
  await page.keyboard.press('Escape');
  await new Promise((r) => setTimeout(r, 500));
  check(`${tag}: Escape on the title leaves the game running there`,
    (await state(page)).screen === 'mainView' && await running());

  const tapped = await tapButton(page, 'play') && await waitForScreen(page, 'gameView');
  const inLevel = await state(page);
  check(`${tag}: a touch tap on PLAY opens level 1000`, tapped && inLevel.level === 1000,
    JSON.stringify(inLevel));
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: shot('level') });

  check(`${tag}: a fresh store has nothing solved`, inLevel.solvedLevels === 0,
    JSON.stringify(inLevel));
  const savesBefore = await page.evaluate(() => Module.zandorSaves);
  await solveLevel(page, strokes);
  const solved = await waitFor(page,
    () => JSON.parse(Module.UTF8ToString(Module._zandor_state())).completed, null, 30000);
  check(`${tag}: a touch drag solves level 1000`, solved, JSON.stringify(await state(page)));
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: shot('solved') });
  const saved = await waitFor(page, (n) => Module.zandorSaves > n, savesBefore, 10000);
  check(`${tag}: the solve is written to IndexedDB`, saved);


  await openGame(page);
  const after = await state(page);
  check(`${tag}: a reload keeps the solve`, after.solvedLevels === 1, JSON.stringify(after));

  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', {
      configurable: true, get: () => (hidden ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const savesBeforeHiding = await page.evaluate(() => Module.zandorSaves);
  await setHidden(true);
  await new Promise((r) => setTimeout(r, 300));
  const pausedWhileHidden = !(await running());
  const savedOnHiding = await waitFor(page, (n) => Module.zandorSaves > n, savesBeforeHiding, 5000);
  await setHidden(false);
  check(`${tag}: a hidden tab pauses the game and saves`, pausedWhileHidden && savedOnHiding &&
    await running());

  const second = await browser.newPage();
  await second.setViewport(shape.viewport);
  await second.goto(url, { waitUntil: 'load' });
  await new Promise((r) => setTimeout(r, 2000));
  check(`${tag}: a second tab does not start a second game on the same progress`,
    await second.evaluate(() => window.zandorOpenElsewhere === true && !window.zandorStats.frames));
  await second.close();

  // The frame time of the benchmark's scene, measured inside the page.
  await openGame(page, '?bench');
  await new Promise((r) => setTimeout(r, 3000));
  const bench = await page.evaluate(() => {
    const ms = zandorStats.frameMs.slice(-120).sort((a, b) => a - b);
    return { median: ms[Math.floor(ms.length / 2)], frames: ms.length };
  });
  const fps = await page.evaluate(() => new Promise((res) => {
    const start = zandorStats.frames;
    const t0 = performance.now();
    setTimeout(() => res((zandorStats.frames - start) * 1000 / (performance.now() - t0)), 3000);
  }));
  console.log(`${tag}: benchmark scene: wasm frame ${bench.median.toFixed(2)} ms (median of ` +
    `${bench.frames}), ${fps.toFixed(1)} frames per second in software rendering`);
  await page.screenshot({ path: shot('bench') });

  await openGame(page, '?lang=ja');
  await page.screenshot({ path: shot('title-ja') });
  const jaDiff = await difference(page, shot('title-ja'), path.join(desktopDir, `${tag}-title-ja.png`));
  check(`${tag}: the Japanese title draws its glyphs as the desktop does`, jaDiff < MATCH_LIMIT,
    `mean difference ${jaDiff.toFixed(2)} per channel`);

  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  const offline = await openGame(page);
  check(`${tag}: the game starts offline from the service worker's copy`,
    offline && (await state(page)).solvedLevels === 1);
  await page.setOfflineMode(false);

  // A shared level's link: imported (its proof replayed first), then open for play.
  const code = fs.readFileSync(codeFile, 'utf8').trim();
  await openGame(page, '#level=' + code);
  const imported = await waitFor(page, () => {
    const s = JSON.parse(Module.UTF8ToString(Module._zandor_state()));
    return s.screen === 'gameView' && s.level >= 1000000;
  }, null, 60000);
  check(`${tag}: a #level= link opens the shared level`, imported, JSON.stringify(await state(page)));
  await page.screenshot({ path: shot('shared-level') });

  check(`${tag}: no console errors`, errors.length === 0, errors.slice(0, 5).join(' | '));
  await browser.close();
}

const strokes = JSON.parse(fs.readFileSync(strokesFile, 'utf8'));
for (const shape of SHAPES) {
  try {
    await runShape(shape, strokes);
  } catch (e) {
    check(`${shape.name}: the run ends without an exception`, false, e.stack);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
