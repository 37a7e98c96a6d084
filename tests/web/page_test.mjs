// The demo's web page in a real browser, checked as a viewer would see it:
// Debian's chromium, headless, driven through puppeteer-core, the page
// served from 127.0.0.1.
//
//   node page_test.mjs PAGE_DIR OUTPUT_DIR
//
// Screenshots of what was checked are left in OUTPUT_DIR.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir, outputDir] = process.argv.slice(2);
if (!pageDir || !outputDir) {
  console.error('usage: node page_test.mjs PAGE_DIR OUTPUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outputDir, {recursive: true});

// Everything the page loads: at most 4 MiB.
const pageBytes = fs.readdirSync(pageDir).reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);

const CHROMIUM = process.env.DZ_CHROMIUM || '/usr/bin/chromium';
const BROWSER_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

// A plain static server: no special headers, as any host would give.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(folder)) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch(extraFlags) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dozeze-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...BROWSER_FLAGS, ...extraFlags],
    userDataDir: profile,
    defaultViewport: {width: 1300, height: 560},
  });
  return {browser, profile};
}

// Every console error and uncaught exception of a page, and any message
// box but those expected (the program's own, shown as an alert).
function watch(page, label, problems, expectedDialogs = []) {
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`${label}: console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`${label}: page error: ${error.message}`));
  page.on('dialog', async (dialog) => {
    const expected = expectedDialogs.find((e) => !e.seen && dialog.message().includes(e.text));
    if (expected) {
      expected.seen = true;
    } else {
      problems.push(`${label}: dialog: ${dialog.message()}`);
    }
    await dialog.dismiss();
  });
}

const status = (page) => page.evaluate(() => ({...window.dozeze.status(), wallMs: performance.now()}));

async function waitFor(page, what, predicate, timeoutMs) {
  try {
    await page.waitForFunction(predicate, {timeout: timeoutMs, polling: 50});
    return true;
  } catch (error) {
    check(false, `${what} (waited ${timeoutMs} ms)`);
    return false;
  }
}

async function waitForDeviceSeconds(page, seconds) {
  return waitFor(page, `device time reaches ${seconds} s`,
                 `window.dozeze.status().deviceSeconds >= ${seconds}`, 30000);
}

// The canvas kept under a name inside the page, and written out as a PNG.
async function snapshot(page, name) {
  const dataUrl = await page.evaluate((name) => {
    const canvas = document.getElementById('screen');
    window.snapshots = window.snapshots || {};
    window.snapshots[name] = canvas.getContext('2d').getImageData(0, 0, 640, 240).data.slice();
    return canvas.toDataURL('image/png');
  }, name);
  fs.writeFileSync(path.join(outputDir, `${name}.png`), Buffer.from(dataUrl.split(',')[1], 'base64'));
}

// Share of the 640x240 pixels in which two snapshots differ, and how many
// colours the first one has.
function compare(page, a, b) {
  return page.evaluate((a, b) => {
    const x = window.snapshots[a];
    const y = window.snapshots[b];
    let differ = 0;
    const colours = new Set();
    for (let i = 0; i < x.length; i += 4) {
      if (x[i] !== y[i] || x[i + 1] !== y[i + 1] || x[i + 2] !== y[i + 2]) ++differ;
      colours.add((x[i] << 16) | (x[i + 1] << 8) | x[i + 2]);
    }
    return {differ: differ / (x.length / 4), colours: colours.size};
  }, a, b);
}

async function colourCount(page) {
  return page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 240).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return colours.size;
  });
}

const overlayText = (page) => page.evaluate(() =>
  document.getElementById('overlay').hidden ? '' : document.getElementById('overlay').innerText);

async function demoRun(base, problems) {
  const {browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await browser.newPage();
    watch(page, 'demo', problems);
    await page.goto(`${base}/index.html`);
    if (!await waitFor(page, 'the demo starts', 'window.dozeze && window.dozeze.started()', 10000)) return;
    await waitFor(page, 'a first frame is drawn', 'window.dozeze.firstFrameMs() !== null', 10000);
    const firstFrame = await page.evaluate(() => window.dozeze.firstFrameMs());
    console.log(`     first frame ${Math.round(firstFrame)} ms after the page began loading`);

    // The intro, then the first scene after the wipe.
    await waitForDeviceSeconds(page, 1.5);
    await snapshot(page, 'intro');
    await page.screenshot({path: path.join(outputDir, 'page.png')});
    const introColours = await colourCount(page);
    check(introColours >= 16, `the intro is on the canvas (${introColours} colours)`);
    await waitForDeviceSeconds(page, 2.5);
    await snapshot(page, 'intro-later');
    const intro = await compare(page, 'intro', 'intro-later');
    check(intro.differ < 0.05, `the intro holds still (${(intro.differ * 100).toFixed(1)}% changed in 1 s)`);
    await waitForDeviceSeconds(page, 6);
    await snapshot(page, 'first-scene');
    const change = await compare(page, 'intro', 'first-scene');
    check(change.differ > 0.5, `the first scene follows the intro (${(change.differ * 100).toFixed(1)}% changed)`);

    // Device time keeps pace with wall time, and sound flows at 8000 a second.
    const gapsBefore = await page.evaluate(() => window.dozeze.soundGaps());
    const before = await status(page);
    await sleep(4000);
    const after = await status(page);
    const gaps = (await page.evaluate(() => window.dozeze.soundGaps())) - gapsBefore;
    const wallSeconds = (after.wallMs - before.wallMs) / 1000;
    const pace = (after.deviceSeconds - before.deviceSeconds) / wallSeconds;
    check(pace > 0.9 && pace < 1.05, `device time keeps pace with wall time (${pace.toFixed(3)} device s per s)`);
    const rate = (after.soundSamples - before.soundSamples) / wallSeconds;
    check(rate > 7200 && rate < 8800, `sound reaches WebAudio at 8000 samples a second (${Math.round(rate)})`);
    check(gaps === 0, `each sound buffer follows the one before without a gap (${gaps} restarts)`);
    const refreshes = (after.frames - before.frames) / wallSeconds;
    check(refreshes > 50 && refreshes < 66, `the display refreshes 60 times a second (${refreshes.toFixed(1)})`);

    // Space skips to the next scene: its picture replaces the first one's.
    await snapshot(page, 'first-scene-before-space');
    const spaceAt = (await status(page)).deviceSeconds;
    await page.keyboard.press('Space');
    await waitForDeviceSeconds(page, spaceAt + 2);
    await snapshot(page, 'after-space');
    const skip = await compare(page, 'first-scene-before-space', 'after-space');
    check(skip.differ > 0.5, `Space brings the next scene (${(skip.differ * 100).toFixed(1)}% changed)`);

    // A click on the canvas is a stylus tap: the scene after that one.
    const box = await (await page.$('#screen')).boundingBox();
    const tapAt = (await status(page)).deviceSeconds;
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * 0.5);
    await waitForDeviceSeconds(page, tapAt + 2);
    await snapshot(page, 'after-tap');
    const tap = await compare(page, 'after-space', 'after-tap');
    check(tap.differ > 0.5, `a tap brings the scene after (${(tap.differ * 100).toFixed(1)}% changed)`);

    // Blur holds device time (the program is told first), focus lets it go.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await sleep(300);
    const blurred = await status(page);
    await sleep(1500);
    const held = await status(page);
    const heldFor = held.deviceSeconds - blurred.deviceSeconds;
    check(heldFor < 0.05, `a blur holds device time (${heldFor.toFixed(3)} s passed in 1.5 s)`);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await sleep(1500);
    const resumed = await status(page);
    const ranFor = resumed.deviceSeconds - held.deviceSeconds;
    check(ranFor > 1.2, `focus lets device time run again (${ranFor.toFixed(3)} s in 1.5 s)`);

    // Esc ends the program: the page says so, offers another run, and the
    // history file is kept in the browser's storage.
    await page.keyboard.press('Escape');
    await waitFor(page, 'Esc ends the program', 'window.dozeze.ended()', 10000);
    const ending = await overlayText(page);
    check(/has ended/.test(ending) && /Run it again/.test(ending), `the end is shown with a new run offered ("${ending.replace(/\n/g, ' ')}")`);
    await page.screenshot({path: path.join(outputDir, 'ended.png')});
    const stored = await page.evaluate(() => localStorage.getItem('dozeze:/storage/windows/DoZeze.hist'));
    const storedBytes = stored ? Buffer.from(stored, 'base64') : Buffer.alloc(0);
    check(storedBytes.length === 70, `the history file is in the browser's storage (${storedBytes.length} bytes)`);

    await Promise.all([page.waitForNavigation(), page.click('#overlay-button')]);
    await waitFor(page, 'the run again starts', 'window.dozeze && window.dozeze.started()', 10000);
    const reloaded = await page.evaluate(() =>
      Array.from(Module.FS.readFile('/storage/windows/DoZeze.hist')));
    check(Buffer.from(reloaded).equals(storedBytes), 'the history file survives the reload');
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// Options from the query string, and a clear message for a bad one.
async function queryRuns(base, problems) {
  const {browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await browser.newPage();
    // A handheld without sound: the program says so in a message box.
    const noSound = {text: 'Failed to open waveform output device', seen: false};
    watch(page, 'options', problems, [noSound]);
    await page.goto(`${base}/index.html?depth=4&video-memory=none&seed=7&no-sound`);
    await waitFor(page, 'the demo starts with options', 'window.dozeze && window.dozeze.started()', 10000);
    await waitForDeviceSeconds(page, 2);
    await snapshot(page, 'depth-4');
    const greys = await page.evaluate(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 240).data;
      const levels = new Set();
      let coloured = 0;
      for (let i = 0; i < data.length; i += 4) {
        levels.add(data[i]);
        if (data[i] !== data[i + 1] || data[i] !== data[i + 2]) ++coloured;
      }
      return {levels: levels.size, coloured};
    });
    check(greys.coloured === 0 && greys.levels > 2 && greys.levels <= 16,
          `?depth=4 shows at most 16 greys (${greys.levels} levels, ${greys.coloured} coloured pixels)`);
    const quiet = await status(page);
    check(quiet.soundSamples === 0 && quiet.frames > 60, `?no-sound plays nothing (${quiet.soundSamples} samples)`);
    check(noSound.seen, "the program's message box about the missing sound device reaches the page");

    const bad = await browser.newPage();
    await bad.goto(`${base}/index.html?depth=3`);
    await waitFor(bad, 'a bad option is refused', 'window.dozeze && window.dozeze.ended()', 10000);
    const message = await overlayText(bad);
    check(message.includes('--depth 3: wants 2, 4, 8 or 16'), `?depth=3 is explained on the page ("${message.replace(/\n/g, ' ')}")`);
    await bad.screenshot({path: path.join(outputDir, 'bad-option.png')});
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// Where the browser wants a gesture before sound, the page asks for one.
// Puppeteer's own evaluations count as gestures, so the page is looked at
// through the DevTools protocol until the click.
async function gestureRun(base, problems) {
  const {browser, profile} = await launch(['--autoplay-policy=document-user-activation-required']);
  try {
    const page = await browser.newPage();
    watch(page, 'gesture', problems);
    const devtools = await page.createCDPSession();
    const peek = async (expression) => (await devtools.send('Runtime.evaluate', {
      expression, returnByValue: true, userGesture: false})).result.value;
    await page.goto(`${base}/index.html`);
    const asking = "!!window.dozeze && !document.getElementById('overlay').hidden && " +
                   "document.getElementById('overlay-button').textContent === 'Click to start'";
    let asked = false;
    for (let waited = 0; waited < 10000 && !asked; waited += 100) {
      asked = await peek(asking);
      if (!asked) await sleep(100);
    }
    check(asked, 'the page asks for a click before it plays sound');
    check(!(await peek('window.dozeze.started()')), 'nothing runs before the click');
    await page.screenshot({path: path.join(outputDir, 'click-to-start.png')});
    if (!asked) return;
    await page.click('#overlay-button');
    await waitFor(page, 'the click starts the demo', 'window.dozeze.started()', 10000);
    await waitFor(page, 'sound plays after the click', 'window.dozeze.status().soundSamples > 0', 10000);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

check(pageBytes <= 4 * 1024 * 1024, `the page and all it loads fit in 4 MiB (${(pageBytes / 1048576).toFixed(2)} MiB)`);
const server = await serve(path.resolve(pageDir));
const base = `http://127.0.0.1:${server.address().port}`;
const problems = [];
try {
  for (const run of [demoRun, queryRuns, gestureRun]) {
    try {
      await run(base, problems);
    } catch (error) {
      check(false, `${run.name} went wrong: ${error.message}`);
    }
  }
} finally {
  server.close();
}
for (const problem of problems) console.log(`     ${problem}`);
check(problems.length === 0, `no errors in the pages' consoles (${problems.length})`);
console.log(`screenshots in ${outputDir}`);
process.exit(failures.length === 0 ? 0 : 1);
