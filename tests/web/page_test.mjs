// The demo's web page in a real browser, checked as a viewer would see it:
// Debian's chromium, headless, driven through puppeteer-core, the page
// served from 127.0.0.1.
//
//   node page_test.mjs PAGE_DIR OUTPUT_DIR
//
// Screenshots of what was checked are left in OUTPUT_DIR.
import {execFileSync, spawnSync} from 'node:child_process';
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
// Device seconds well inside the intro, which the page shows from about
// 0.2 s (after start-up) to 0.65 s (201 frames two milliseconds apart, and
// the picture's decoding).
const INTRO_FROM_SECONDS = 0.45;
const INTRO_UNTIL_SECONDS = 0.75;
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// A plain static server: no special headers, as any host would give. On
// port 0 it takes any free port.
function serve(folder, port = 0) {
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
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

function stopServing(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// preferences: the profile's own settings, as a viewer would set them.
async function launch(extraFlags, preferences = null) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dozeze-chromium-'));
  if (preferences) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...BROWSER_FLAGS, ...extraFlags],
    userDataDir: profile,
    defaultViewport: {width: 1300, height: 560, hasTouch: true},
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

// Looks at the canvas at each of the given device times, waiting for them
// inside the page: on a busy machine a round trip from here, or a PNG made
// between two looks, can outlast the whole intro. Keeps each look as
// snapshot does, writes the PNGs afterwards, and returns the device's
// seconds at each look.
async function snapshotsAt(page, looks) {
  const taken = await page.evaluate(async (looks) => {
    const canvas = document.getElementById('screen');
    window.snapshots = window.snapshots || {};
    const seconds = [];
    for (const [name, from] of looks) {
      const giveUp = performance.now() + 30000;
      while (window.dozeze.status().deviceSeconds < from && performance.now() < giveUp) {
        await new Promise((resolve) => setTimeout(resolve, 1));
      }
      window.snapshots[name] = canvas.getContext('2d').getImageData(0, 0, 640, 240).data.slice();
      seconds.push(window.dozeze.status().deviceSeconds);
    }
    const pictures = looks.map(([name]) => {
      const copy = document.createElement('canvas');
      copy.width = 640;
      copy.height = 240;
      copy.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(window.snapshots[name]), 640, 240), 0, 0);
      return copy.toDataURL('image/png');
    });
    return {seconds, pictures};
  }, looks);
  looks.forEach(([name], i) => fs.writeFileSync(path.join(outputDir, `${name}.png`),
                                                Buffer.from(taken.pictures[i].split(',')[1], 'base64')));
  return taken.seconds;
}

// The canvas kept under a name inside the page, and written out as a PNG;
// returns the device's seconds when it was taken.
async function snapshot(page, name) {
  return (await snapshotsAt(page, [[name, 0]]))[0];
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

// The page schedules each sound buffer where the device started it: two
// buffers in a row are as far apart on the output's clock as on the
// device's, so the device's own gaps between buffers are kept as silence.
function checkSoundSchedule(schedule, nudgeMs) {
  const pairs = [];
  for (let i = 1; i < schedule.length; ++i) {
    if (!schedule[i].restart) pairs.push([schedule[i - 1], schedule[i]]);
  }
  const apart = pairs.map(([a, b]) => (b.at - a.at) - (b.device - a.device));
  const worst = Math.max(...apart.map(Math.abs));
  check(pairs.length >= 20 && worst < 1e-6,
        `consecutive sound buffers are scheduled at the device's start times (${pairs.length} pairs, ` +
        `worst ${(worst * 1e6).toFixed(3)} us off)`);
  const gaps = pairs.map(([a, b]) => b.device - (a.device + a.length));
  const overlaps = gaps.filter((gap) => gap < -1e-6).length;
  const largest = Math.max(...gaps);
  console.log(`     device gaps between buffers: ${gaps.filter((gap) => gap > 1e-6).length} of ` +
              `${gaps.length}, the largest ${(largest * 1000).toFixed(1)} ms`);
  check(overlaps === 0, `no buffer starts before the one before it has ended (${overlaps})`);
  // How far ahead of the output the page schedules (150 ms when sound
  // starts), as the median of the last buffers: it stays put, as the page
  // keeps the device's clock on the output's. On a busy host the output's
  // clock can lose time faster than the page may make good (2 ms a buffer);
  // then the page nudges the device's clock toward the lead at about that
  // full rate, and the lead holds again once the output keeps time.
  const last = schedule.slice(-15);
  const leads = last.map((entry) => entry.lead).sort((a, b) => a - b);
  const lead = leads[leads.length >> 1];
  const toward = -Math.sign(lead - 0.15) * (last[last.length - 1].nudgeMs - last[0].nudgeMs);
  const fullRate = 2 * (last.length - 1);
  check(Math.abs(lead - 0.15) < 0.05 || toward >= 0.75 * fullRate,
        `the schedule keeps its lead on the output (${(lead * 1000).toFixed(0)} ms, ` +
        `the device's clock nudged by ${nudgeMs.toFixed(1)} ms so far, ` +
        `${toward.toFixed(1)} ms toward the lead over the last ${last.length} buffers)`);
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

    // The intro (201 frames two ticks apart: 0.4 s, from about 0.38 s of
    // device time, after the start's work and its pictures), then the first
    // scene after the wipe.
    // Both looks fall inside the intro; the page's own screenshot, slow on
    // a busy machine, comes after them.
    const [, laterSeconds] = await snapshotsAt(
        page, [['intro', INTRO_FROM_SECONDS], ['intro-later', INTRO_FROM_SECONDS + 0.06]]);
    await page.screenshot({path: path.join(outputDir, 'page.png')});
    const intro = await compare(page, 'intro', 'intro-later');
    check(intro.differ < 0.05 && laterSeconds < INTRO_UNTIL_SECONDS,
          `the intro holds still (${(intro.differ * 100).toFixed(1)}% changed in 60 ms, ` +
          `the second look at ${laterSeconds.toFixed(2)} s of device time)`);
    const introColours = await colourCount(page);
    check(introColours >= 16, `the intro is on the canvas (${introColours} colours)`);
    await waitForDeviceSeconds(page, 3);
    await snapshot(page, 'first-scene');
    const change = await compare(page, 'intro', 'first-scene');
    check(change.differ > 0.5, `the first scene follows the intro (${(change.differ * 100).toFixed(1)}% changed)`);

    // Space skips to the next scene: its picture replaces the first one's
    // (pressed while the sprites run: the next slot has a background of its
    // own).
    await snapshot(page, 'first-scene-before-space');
    const spaceAt = (await status(page)).deviceSeconds;
    await page.keyboard.press('Space');
    await waitForDeviceSeconds(page, spaceAt + 2);
    await snapshot(page, 'after-space');
    const skip = await compare(page, 'first-scene-before-space', 'after-space');
    check(skip.differ > 0.5, `Space brings the next scene (${(skip.differ * 100).toFixed(1)}% changed)`);

    // A click on the canvas is a stylus tap: the scene after that one. A
    // click or a touch reaches the handheld as one tap at the pixel under
    // it, never as two (a touch makes mouse events too, which must not count).
    const box = await (await page.$('#screen')).boundingBox();
    const x = box.x + box.width * 0.5;
    const y = box.y + box.height * 0.5;
    await page.evaluate(() => {
      // The export itself: Emscripten's first call replaces Module._dz_tap.
      const tap = Module.asm.dz_tap;
      window.tapsSent = [];
      Module._dz_tap = (x, y) => {
        window.tapsSent.push(`${x},${y}`);
        tap(x, y);
      };
    });
    const tapAt = (await status(page)).deviceSeconds;
    await page.mouse.click(x, y);
    await waitForDeviceSeconds(page, tapAt + 2);
    await snapshot(page, 'after-tap');
    const tap = await compare(page, 'after-space', 'after-tap');
    check(tap.differ > 0.5, `a tap brings the scene after (${(tap.differ * 100).toFixed(1)}% changed)`);

    // Device time keeps pace with wall time, and sound flows at 8000 a second.
    const restartsBefore = await page.evaluate(() => window.dozeze.soundRestarts());
    const before = await status(page);
    await sleep(4000);
    const after = await status(page);
    const restarts = (await page.evaluate(() => window.dozeze.soundRestarts())) - restartsBefore;
    const wallSeconds = (after.wallMs - before.wallMs) / 1000;
    const pace = (after.deviceSeconds - before.deviceSeconds) / wallSeconds;
    check(pace > 0.9 && pace < 1.05, `device time keeps pace with wall time (${pace.toFixed(3)} device s per s)`);
    const rate = (after.soundSamples - before.soundSamples) / wallSeconds;
    check(rate > 7200 && rate < 8800, `sound reaches WebAudio at 8000 samples a second (${Math.round(rate)})`);
    check(restarts === 0, `the sound's schedule runs on without starting again (${restarts} restarts)`);
    checkSoundSchedule(...await page.evaluate(() => [window.dozeze.soundSchedule(), window.dozeze.clockNudgeMs()]));
    const refreshes = (after.frames - before.frames) / wallSeconds;
    check(refreshes > 50 && refreshes < 66, `the display refreshes 60 times a second (${refreshes.toFixed(1)})`);

    // A click or a touch is one tap at the pixel under it.
    for (const [how, tapNow] of [['a click', () => page.mouse.click(x, y)],
                                 ['a touch', () => page.touchscreen.tap(x, y)]]) {
      await page.evaluate(() => { window.tapsSent = []; });
      await tapNow();
      await sleep(300);
      const taps = await page.evaluate(() => window.tapsSent.join(' '));
      check(taps === '320,120', `${how} on the screen's middle is one tap at pixel 320,120 (${taps || 'none'})`);
    }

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

// Whether the canvas shows a colourful picture (the intro or a scene) and
// then, within timeoutMs, one that differs from it in most pixels (the next
// picture after the wipe): the demo runs, whatever its tempo.
async function pictureThenNext(page, name, timeoutMs) {
  let first = false;
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(200)) {
    if (!first) {
      first = await colourCount(page) >= 16;
      if (first) await snapshot(page, `${name}-first`);
      continue;
    }
    await snapshot(page, `${name}-next`);
    if ((await compare(page, `${name}-first`, `${name}-next`)).differ > 0.5) return true;
  }
  return false;
}

const KEPT_FILES = ['/', '/index.html', '/page.js', '/page.css', '/webm_duration.js', '/manifest.webmanifest',
                    '/icon-192.png', '/icon-512.png', '/dozeze.js', '/dozeze.wasm'];

// What the page's service worker has kept: cache names and the files in each.
const keptFiles = (page) => page.evaluate(async () => {
  const kept = {};
  for (const name of await caches.keys()) {
    kept[name] = (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname);
  }
  return kept;
});

// After a first visit the page is installable and runs with its server
// gone, from what its service worker kept; a new build's worker replaces
// what was kept.
async function offlineRun(problems) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'dozeze-page-'));
  for (const name of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, name), path.join(copy, name));
  let server = await serve(copy);
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}`;
  const {browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await browser.newPage();
    watch(page, 'offline', problems);
    // Options in the address: the kept files are found whatever follows "?".
    await page.goto(`${base}/index.html?seed=3`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await keptFiles(page);
    const names = Object.keys(kept);
    const missing = names.length === 1 ? KEPT_FILES.filter((file) => !kept[names[0]].includes(file)) : KEPT_FILES;
    check(names.length === 1 && missing.length === 0,
          `a first visit keeps the page's files (${names.join(', ')}; missing: ${missing.join(', ') || 'none'})`);

    const devtools = await page.createCDPSession();
    const {installabilityErrors} = await devtools.send('Page.getInstallabilityErrors');
    const objections = installabilityErrors.map((error) => error.errorId);
    check(objections.length === 0, `Chromium finds the page installable (${objections.join(', ') || 'no objection'})`);
    const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, 'manifest.webmanifest'), 'utf8'));
    const icons = manifest.icons.map((icon) => {
      const png = fs.readFileSync(path.join(pageDir, icon.src));
      return `${icon.sizes}:${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
    });
    check(manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
          icons.length > 0 && icons.every((icon) => icon.split(':')[0] === icon.split(':')[1]),
          `the manifest asks for a full screen in landscape, with icons of the sizes it states (${icons.join(', ')})`);

    await stopServing(server);
    const gone = await fetch(`${base}/index.html`).then(() => false, () => true);
    await page.reload();
    const started = await waitFor(page, 'the page starts without its server',
                                  'window.dozeze && window.dozeze.started()', 10000);
    if (started) {
      await waitFor(page, 'a first frame is drawn offline', 'window.dozeze.firstFrameMs() !== null', 10000);
      const firstFrame = await page.evaluate(() => window.dozeze.firstFrameMs());
      console.log(`     offline: first frame ${Math.round(firstFrame)} ms after the reload began`);
      check(gone && await pictureThenNext(page, 'offline', 30000),
            `with the server stopped, a reload runs the demo: a picture, then the next (server ${gone ? 'gone' : 'still there'})`);
      await page.screenshot({path: path.join(outputDir, 'offline.png')});
    }

    // A new build: its worker's version differs, and it replaces the cache.
    const worker = path.join(copy, 'service-worker.js');
    const version = /'dozeze-([0-9a-f]+)'/.exec(fs.readFileSync(worker, 'utf8'));
    const next = `dozeze-${version ? version[1] : ''}0`;
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/'dozeze-[0-9a-f]+'/, `'${next}'`));
    server = await serve(copy, port);
    await page.reload();
    let after = {};
    for (let waited = 0; waited < 15000; waited += 200) {
      after = await keptFiles(page);
      if (Object.keys(after).join() === next) break;
      await sleep(200);
    }
    check(version && Object.keys(after).join() === next && after[next].length === KEPT_FILES.length,
          `a new build's service worker replaces what was kept (${Object.keys(after).join(', ')})`);
  } finally {
    await browser.close();
    await stopServing(server);
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(copy, {recursive: true, force: true});
  }
}

// The Record button: a WebM of the canvas and the page's sound, downloaded
// when stopped, as long as the time recorded.
const RECORD_MS = 5000;

function probe(file, args) {
  return JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-of', 'json', ...args, file]).toString());
}

// Seconds from a stream's first packet to the end of its last.
function packetSpan(file, stream) {
  const packets = probe(file, ['-select_streams', stream, '-show_entries', 'packet=pts_time,duration_time'])
    .packets.filter((packet) => packet.pts_time !== undefined);
  if (packets.length === 0) return 0;
  const times = packets.map((packet) => Number(packet.pts_time));
  const last = packets[times.indexOf(Math.max(...times))];
  return Math.max(...times) + Number(last.duration_time || 0) - Math.min(...times);
}

async function recordRun(base, problems) {
  const {browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required']);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'dozeze-downloads-'));
  try {
    const devtools = await browser.target().createCDPSession();
    await devtools.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
    const downloaded = new Promise((resolve) => devtools.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed' || event.state === 'canceled') resolve(event.state);
    }));
    const page = await browser.newPage();
    watch(page, 'record', problems);
    await page.goto(`${base}/index.html`);
    if (!await waitFor(page, 'the demo starts', 'window.dozeze && window.dozeze.started()', 10000)) return;
    await waitForDeviceSeconds(page, 1);
    const shown = await page.evaluate(() => !document.getElementById('record').hidden);
    check(shown, 'the page offers a Record button');
    if (!shown) return;
    // The time recorded, between the two clicks as the page received them.
    await page.evaluate(() => {
      window.recordClicks = [];
      document.getElementById('record').addEventListener('click', () => window.recordClicks.push(performance.now()),
                                                         {capture: true});
    });
    // Three quick presses: the second stops a recording of nothing, which
    // is said and downloads no file (one would be a header a player cannot
    // read); the third starts the one that counts.
    await page.evaluate(() => {
      for (let i = 0; i < 3; ++i) document.getElementById('record').click();
    });
    await waitFor(page, 'a recording of nothing is said',
                  "/Nothing was recorded/.test(document.getElementById('notice').textContent)", 10000);
    await sleep(1000);
    const label = await page.evaluate(() => document.getElementById('record').textContent);
    await page.screenshot({path: path.join(outputDir, 'recording.png')});
    await sleep(RECORD_MS - 1000);
    await page.click('#record');
    const clicks = await page.evaluate(() => window.recordClicks);
    const recordedS = (clicks[3] - clicks[2]) / 1000;
    check(label === 'Stop recording', `while recording the button offers to stop ("${label}")`);
    const state = await Promise.race([downloaded, sleep(20000).then(() => 'not in 20 s')]);
    const names = fs.readdirSync(downloads);
    check(state === 'completed' && names.length === 1,
          `four presses download one file, the last recording's (${state}: ${names.join(', ')})`);
    if (names.length !== 1) return;
    const name = names[0];
    const file = path.join(downloads, name);
    fs.copyFileSync(file, path.join(outputDir, 'recording.webm'));
    check(/^dozeze-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.webm$/.test(name), `the file is named after its date and time (${name})`);
    const info = probe(file, ['-show_entries', 'stream=codec_type,codec_name,width,height:format=format_name,duration']);
    const video = info.streams.find((stream) => stream.codec_type === 'video');
    const sound = info.streams.find((stream) => stream.codec_type === 'audio');
    check(/webm|matroska/.test(info.format.format_name) && video && video.width === 640 && video.height === 240,
          `the file is a WebM with the 640x240 screen (${info.format.format_name}, ${video ? `${video.codec_name} ${video.width}x${video.height}` : 'no video'})`);
    check(!!sound, `the file has a sound track (${sound ? sound.codec_name : 'none'})`);
    const near = (seconds) => Math.abs(seconds - recordedS) <= recordedS * 0.1;
    const stated = Number(info.format.duration);
    check(near(stated), `the file states its length, ${stated.toFixed(2)} s for ${recordedS.toFixed(2)} s recorded`);
    const videoSpan = packetSpan(file, 'v');
    const soundSpan = sound ? packetSpan(file, 'a') : 0;
    check(near(videoSpan) && near(soundSpan),
          `the pictures span ${videoSpan.toFixed(2)} s and the sound ${soundSpan.toFixed(2)} s of ${recordedS.toFixed(2)} s recorded`);
    if (sound) {
      const report = spawnSync('ffmpeg', ['-nostats', '-i', file, '-map', '0:a', '-af', 'volumedetect',
                                          '-f', 'null', '-']).stderr.toString();
      const loudest = Number((/max_volume: (-?[\d.]+) dB/.exec(report) || [])[1]);
      check(loudest > -30, `the sound track carries the music (loudest ${loudest} dB)`);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(downloads, {recursive: true, force: true});
  }
}

// The page runs the device's tempo: its canvas at six device times across
// the loop shows what the native headless program shows at the same device
// times (a frame's sprites may be a refresh apart). Two more looks fall in
// the middle of the wipe into the sprites, on the first pass and on the
// next: the band moves 8 pixels every 14 ms, so where the native sweep
// stands as the page's does tells, to a few tens of milliseconds, how far
// apart they run, and the page's loop length against the native one's.
const TEMPO_SECONDS = [6, 24, 42, 60, 80, 104];
// The render thread invalidates the window once the wipe is done, so the
// sweep's middle comes 0.65 s before the state change in the trace.
const MID_WIPE_SECONDS = -0.65;
// Mid-sweep, 0.05 s of device time moves the band enough to change 5% of
// the screen. A step of the band shows for 12 to 16 ms, so the native sweep
// is looked at every 4 ms (a coarser look can fall either side of the step
// the page shows) for 0.6 s either side of the page's look.
const MID_WIPE_SAME = 0.97;
const NEAR_STEPS = 150;
const NEAR_STEP_SECONDS = 0.004;
const NATIVE_DOZEZE = process.env.DZ_NATIVE_DOZEZE;

// The device seconds of each state change of a native run's trace: the
// render thread takes it and invalidates the window.
function nativeStateChanges(tracePath) {
  return fs.readFileSync(tracePath, 'utf8').split('\n').filter((line) => line)
      .map((line) => JSON.parse(line))
      .filter((e) => e.thread === 't1' && e.call === 'InvalidateRect')
      .map((e) => e.t / 1e6);
}

// Share of pixels in which a snapshot and a native screenshot agree.
function sameAsNative(page, name, pngPath) {
  const png = fs.readFileSync(pngPath).toString('base64');
  return page.evaluate(async (name, png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = new OffscreenCanvas(640, 240);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const native = context.getImageData(0, 0, 640, 240).data;
    const shown = window.snapshots[name];
    let equal = 0;
    for (let p = 0; p < native.length; p += 4) {
      if (native[p] === shown[p] && native[p + 1] === shown[p + 1] && native[p + 2] === shown[p + 2]) ++equal;
    }
    return equal / (native.length / 4);
  }, name, png);
}

async function tempoRun(base, problems) {
  if (!NATIVE_DOZEZE || !fs.existsSync(NATIVE_DOZEZE)) {
    check(false, `the native program to compare the page's tempo with (DZ_NATIVE_DOZEZE=${NATIVE_DOZEZE})`);
    return;
  }
  const storage = fs.mkdtempSync(path.join(os.tmpdir(), 'dozeze-tempo-'));
  // The native loop: the first state change into the sprites, and the
  // ninth, into them again (the solid's three slots make three changes).
  execFileSync(NATIVE_DOZEZE, ['--headless', '--storage', `${storage}/st`, '--seconds', '116',
                               '--trace', `${storage}/trace.jsonl`], {stdio: ['ignore', 'ignore', 'pipe']});
  const changes = nativeStateChanges(`${storage}/trace.jsonl`);
  if (changes.length < 9) {
    check(false, `a whole native loop in 116 s (${changes.length} state changes)`);
    return;
  }
  const nativeLoop = changes[8] - changes[0];
  const looks = [changes[0] + MID_WIPE_SECONDS, ...TEMPO_SECONDS, changes[8] + MID_WIPE_SECONDS];
  const {browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await browser.newPage();
    watch(page, 'tempo', problems);
    await page.goto(`${base}/index.html`);
    if (!await waitFor(page, 'the demo starts', 'window.dozeze && window.dozeze.started()', 10000)) return;
    const taken = [];
    for (const seconds of looks) {
      if (!await waitForDeviceSeconds(page, seconds)) return;
      taken.push(await snapshot(page, `tempo-${taken.length}`));
    }
    // The native program's screen at the same device times, and around the
    // two looks mid-sweep.
    const near = (at) => Array.from({length: 2 * NEAR_STEPS + 1}, (_, k) => at + (k - NEAR_STEPS) * NEAR_STEP_SECONDS);
    const nativeTimes = [...taken, ...near(taken[0]), ...near(taken[taken.length - 1])];
    const shots = nativeTimes.map((at, i) => ['--screenshot', `${storage}/native-${i}.png@${at.toFixed(3)}`]);
    execFileSync(NATIVE_DOZEZE, ['--headless', '--storage', `${storage}/st2`, '--seconds',
                                 String(Math.ceil(taken[taken.length - 1]) + 2), ...shots.flat()],
                 {stdio: ['ignore', 'ignore', 'pipe']});
    for (let i = 1; i < taken.length - 1; ++i) {
      const same = await sameAsNative(page, `tempo-${i}`, `${storage}/native-${i}.png`);
      check(same >= 0.9, `at ${taken[i].toFixed(2)} s of device time the page shows what the native ` +
                         `program shows (${(same * 100).toFixed(1)}% of pixels equal)`);
    }
    // Where the native sweep stands as the page's does: the page runs late
    // by the offset of the best match.
    const offsets = [];
    for (const [look, first] of [[0, taken.length], [taken.length - 1, taken.length + near(0).length]]) {
      let best = {same: 0, offset: 0};
      for (let k = 0; k < near(0).length; ++k) {
        const same = await sameAsNative(page, `tempo-${look}`, `${storage}/native-${first + k}.png`);
        if (same > best.same) best = {same, offset: (k - NEAR_STEPS) * NEAR_STEP_SECONDS};
      }
      check(best.same >= MID_WIPE_SAME, `the page's wipe into the sprites at ${taken[look].toFixed(2)} s ` +
                                        `shows the native sweep at ${(best.offset * 1000).toFixed(0)} ms ` +
                                        `from there (${(best.same * 100).toFixed(1)}% of pixels equal)`);
      offsets.push(best.offset);
    }
    const drift = offsets[0] - offsets[1];
    const pageLoop = nativeLoop + drift;
    check(Math.abs(drift) <= 0.02 * nativeLoop,
          `the page's loop lasts ${pageLoop.toFixed(2)} s, the native one's ${nativeLoop.toFixed(2)} s`);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(storage, {recursive: true, force: true});
  }
}

// Where the browser keeps no data for the page (Chromium's "don't allow
// sites to save data"), the page runs and says so in one line; a stored
// entry that is damaged (not base64, a path that is a folder) is left out
// and dropped, and the others come back.
async function storageRun(base, problems) {
  const noticeText = (page) => page.evaluate(() =>
    document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent);
  const blockSiteData = {profile: {default_content_setting_values: {cookies: 2}}};
  let {browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required'], blockSiteData);
  try {
    const page = await browser.newPage();
    watch(page, 'no storage', problems);
    await page.goto(`${base}/index.html`);
    const refused = await page.evaluate(() => {
      try {
        return localStorage.length < 0;
      } catch (error) {
        return true;
      }
    });
    check(refused, 'the browser refuses the page its storage');
    if (await waitFor(page, 'the demo starts without storage', 'window.dozeze && window.dozeze.started()', 10000)) {
      await waitForDeviceSeconds(page, 1);
      const said = await noticeText(page);
      check(/keeps no data/.test(said) && !said.includes('\n'), `the page says in one line that it keeps nothing ("${said}")`);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }

  ({browser, profile} = await launch(['--autoplay-policy=no-user-gesture-required']));
  try {
    const page = await browser.newPage();
    watch(page, 'damaged storage', problems);
    await page.evaluateOnNewDocument(() => {
      if (sessionStorage.getItem('planted')) return;
      sessionStorage.setItem('planted', '1');
      localStorage.setItem('dozeze:/storage/windows/DoZeze.hist', '%%%');
      localStorage.setItem('dozeze:/storage/windows', 'AAAA');
      localStorage.setItem('dozeze:/storage/windows/kept', btoa('kept'));
    });
    await page.goto(`${base}/index.html`);
    if (await waitFor(page, 'the demo starts over damaged entries', 'window.dozeze && window.dozeze.started()', 10000)) {
      await waitForDeviceSeconds(page, 1);
      const after = await page.evaluate(() => ({
        hist: localStorage.getItem('dozeze:/storage/windows/DoZeze.hist'),
        folder: localStorage.getItem('dozeze:/storage/windows'),
        kept: new TextDecoder().decode(Module.FS.readFile('/storage/windows/kept')),
      }));
      check(after.hist !== '%%%' && after.folder === null, `damaged entries are dropped (${JSON.stringify(after)})`);
      check(after.kept === 'kept', 'the other entries come back');
      check(await noticeText(page) === '', 'with storage nothing is said');
    }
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
  // DZ_PAGE_RUNS=tempoRun,demoRun runs only those (while working on one).
  const only = (process.env.DZ_PAGE_RUNS || '').split(',').filter((name) => name);
  const runs = [demoRun, queryRuns, gestureRun, recordRun, tempoRun, storageRun];
  for (const run of runs.filter((r) => only.length === 0 || only.includes(r.name))) {
    try {
      await run(base, problems);
    } catch (error) {
      check(false, `${run.name} went wrong: ${error.message}`);
    }
  }
  try {
    if (only.length === 0 || only.includes('offlineRun')) await offlineRun(problems);
  } catch (error) {
    check(false, `offlineRun went wrong: ${error.message}`);
  }
} finally {
  server.close();
}
for (const problem of problems) console.log(`     ${problem}`);
check(problems.length === 0, `no errors in the pages' consoles (${problems.length})`);
console.log(`screenshots in ${outputDir}`);
process.exit(failures.length === 0 ? 0 : 1);
