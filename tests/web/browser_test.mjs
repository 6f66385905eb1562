// The browser game in headless Chromium: the page loads, the title is drawn, a tap on play reaches level
// selection, a swipe and a tap start level 2, a sound was decoded and started, the settings survive a
// reload (and an unreadable store starts fresh), the frame time of the title and of level 2 is measured in
// the page, and on a high-density tablet the render scale stays between one pixel per CSS pixel and the
// screen's density (or is pinned with ?scale=) while touches still land where the finger is.
//
//   node browser_test.mjs SITE_DIR OUT_DIR     (NODE_PATH must reach playwright-core)
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node browser_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the server: Python's http.server on a free port of the loopback address
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('http.server did not start: ' + out)), 15000);
    server.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve({ server, port: Number(m[1]) }); }
    });
    server.stderr.on('data', () => {});  // the request log
    server.on('exit', (code) => reject(new Error('http.server ended: ' + code)));
  });
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH');
}

const root = (tree) => (tree.children && tree.children[0]) || {};
async function sceneClass(page) {
  return root(await page.evaluate(() => window.campfire.dump())).class;
}
async function waitForScene(page, name, seconds) {
  const until = Date.now() + seconds * 1000;
  let now = '';
  while (Date.now() < until) {
    now = await sceneClass(page);
    if (now === name) return true;
    await sleep(100);
  }
  console.log(`     (the scene is ${now})`);
  return false;
}

// Design points (1024 x 768, y up) to page coordinates.
async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x / 1024) * r.width, y: r.top + (1 - y / 768) * r.height };
}
async function tap(page, x, y) {
  const p = await toPage(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await sleep(50);
  await page.mouse.up();
}
async function swipe(page, x1, y1, x2, y2, ms) {
  const a = await toPage(page, x1, y1), b = await toPage(page, x2, y2);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  const steps = Math.max(2, Math.round(ms / 16));
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
    await sleep(16);
  }
  await page.mouse.up();
}

// The first node of the running scene showing `texture`, and the centre of its box in design points.
async function findTexture(page, texture) {
  const tree = await page.evaluate(() => window.campfire.dump());
  const stack = [tree];
  while (stack.length) {
    const n = stack.shift();
    if (n.texture === texture && n.visible !== false) {
      const b = n.worldBox;
      return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    }
    (n.children || []).forEach((c) => stack.push(c));
  }
  return null;
}

// Pixels of the canvas: how much of it is not black, and how many colours it shows.
async function canvasLook(page) {
  return page.evaluate(() => {
    const c = document.getElementById('game');
    const probe = document.createElement('canvas');
    probe.width = 256;
    probe.height = 192;
    const g = probe.getContext('2d', { willReadFrequently: true });
    g.drawImage(c, 0, 0, probe.width, probe.height);
    const d = g.getImageData(0, 0, probe.width, probe.height).data;
    let lit = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] + d[i + 1] + d[i + 2] > 30) lit++;
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    }
    return { lit: lit / (d.length / 4), colours: colours.size, size: [c.width, c.height] };
  });
}

async function frameTimes(page, seconds) {
  await page.evaluate(() => window.campfire.resetTimes());
  await sleep(seconds * 1000);
  const t = (await page.evaluate(() => window.campfire.times())).sort((a, b) => a - b);
  if (!t.length) return { frames: 0, median: NaN, p95: NaN, mean: NaN };
  const q = (f) => t[Math.min(t.length - 1, Math.floor(f * t.length))];
  return { frames: t.length, median: q(0.5), p95: q(0.95), mean: t.reduce((a, b) => a + b, 0) / t.length };
}
const ms = (v) => v.toFixed(2) + ' ms';

async function waitRunning(page) {
  await page.waitForFunction(() => window.campfire && (window.campfire.running || window.campfire.failed),
                             null, { timeout: 120000 });
  const failure = await page.evaluate(() => window.campfire.failed);
  return failure ? failure : '';
}

const { server, port } = await serve(siteDir);
const url = `http://127.0.0.1:${port}/`;
const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
const label = process.env.CAMPFIRE_WEB_LABEL || 'web';
let tabletTitle = { frames: 0, median: NaN, p95: NaN, mean: NaN }, level9 = tabletTitle, tabletPinned = tabletTitle;
let tabletAuto = { scale: NaN, canvas: [0, 0], changes: 0, reason: '' };
try {
  console.log(`browser ${browser.version()}, page ${url}`);
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
  // Nothing leaves this machine: every address but the page's own is answered here.
  await context.route((u) => !u.href.startsWith(url), (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>store page</title>' }));
  const page = await context.newPage();
  const consoleErrors = [];
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push('page error: ' + e.message));

  const t0 = Date.now();
  await page.goto(url);
  const failure = await waitRunning(page);
  check(!failure, 'the page loads and the game runs', failure || `${((Date.now() - t0) / 1000).toFixed(1)} s`);
  if (failure) throw new Error('no game');

  // The title: wait until its buttons have come in.
  await sleep(2500);
  check(await sceneClass(page) === 'Main_screen', 'the title screen runs');
  const look = await canvasLook(page);
  check(look.lit > 0.6 && look.colours > 200, 'the title is drawn on the canvas',
        `${(look.lit * 100).toFixed(0)}% lit, ${look.colours} colours, canvas ${look.size.join('x')}`);
  const flat = await page.evaluate(() => window.campfire.resolution());
  check(look.size[0] === 1024 && look.size[1] === 768 && flat.scale === 1 && flat.mode === 'auto',
        'a screen of one pixel per CSS pixel draws one pixel per CSS pixel', JSON.stringify(flat));
  await page.screenshot({ path: path.join(outDir, 'title.png') });
  const title = await frameTimes(page, 3);

  // The store page: behind the parent gate (a sum with three answers); a wrong answer opens nothing, the
  // right one opens the page in a new tab.
  const more = await findTexture(page, 'multy.png');
  if (check(!!more, 'the title shows the more-apps button')) {
    const answer = async (right) => {
      await tap(page, more.x, more.y);
      await page.waitForFunction(() => window.campfire.host.gateOpen, null, { timeout: 5000 });
      const sum = await page.evaluate(() => window.campfire.host.gateAnswer);
      const buttons = page.locator('#gate-answers button');
      const texts = await buttons.allTextContents();
      const pick = texts.findIndex((t) => (Number(t) === sum) === right);
      const opened = context.waitForEvent('page', { timeout: 3000 }).catch(() => null);
      await buttons.nth(pick).click();
      const tab = await opened;
      if (tab) await tab.waitForLoadState().catch(() => {});
      const address = tab ? tab.url() : '';
      if (tab) await tab.close();
      return { texts, url: address };
    };
    const wrong = await answer(false);
    check(wrong.texts.length === 3 && !wrong.url, 'a wrong answer at the parent gate opens nothing', wrong.texts.join(' '));
    const right = await answer(true);
    check(right.url === 'https://store.example.org/campfire',
          'the right answer opens the store page in a new tab', right.url);
    check(await page.evaluate(() => !window.campfire.host.gateOpen), 'the gate is closed again');
  }

  // The title music loops; the sound button silences music and effects in the page and brings them back.
  const titleSound = await page.evaluate(() => window.campfire.audio().playing);
  check(titleSound.music && titleSound.musicLoops, 'the title music plays in a loop', JSON.stringify(titleSound));
  const soundButton = await findTexture(page, 'sound-on.png');
  if (check(!!soundButton, 'the title shows the sound button')) {
    await tap(page, soundButton.x, soundButton.y);
    await sleep(300);
    const off = await page.evaluate(() => window.campfire.audio().playing);
    await sleep(1000);
    await tap(page, soundButton.x, soundButton.y);
    await sleep(300);
    const on = await page.evaluate(() => window.campfire.audio().playing);
    check(off.musicVolume === 0 && off.effectsVolume === 0 && on.musicVolume === titleSound.musicVolume &&
          on.effectsVolume === titleSound.effectsVolume && titleSound.musicVolume > 0,
          'the sound button sets the volumes of the page\'s sound', `off ${JSON.stringify(off)}, on ${JSON.stringify(on)}`);
  }

  // Play -> level selection.
  await tap(page, 536, 396);
  check(await waitForScene(page, 'level_screen', 5), 'a tap on play reaches level selection');
  await sleep(4800);  // the strip slides in and unlocks
  await page.screenshot({ path: path.join(outDir, 'levels.png') });
  await swipe(page, 800, 387, 450, 387, 250);
  await sleep(800);
  await tap(page, 512, 387);  // level 2, centred on the second page
  check(await waitForScene(page, 'Phase_2', 6), 'a tap on the level 2 button starts level 2');
  await sleep(2000);
  await page.screenshot({ path: path.join(outDir, 'level2-intro.png') });
  await tap(page, 738, 142);  // the intro's start button: the search begins
  await sleep(1000);
  await page.screenshot({ path: path.join(outDir, 'level2.png') });
  const level2 = await frameTimes(page, 3);

  // The share sheet: the settings panel's share button offers the picture as a PNG download, and the page
  // answers so that the level goes on.
  const gear = await findTexture(page, 'Setting_setting.png');
  if (check(!!gear, 'level 2 shows the settings button')) {
    await tap(page, gear.x, gear.y);
    await sleep(1500);
    const share = await findTexture(page, 'Setting_share.png');
    if (check(!!share, 'the settings panel opens with its share button')) {
      const download = page.waitForEvent('download', { timeout: 8000 }).catch(() => null);
      await tap(page, share.x, share.y);
      const file = await download;
      let png = null;
      if (file) png = fs.readFileSync(await file.path());
      if (png) fs.writeFileSync(path.join(outDir, 'shared.png'), png);
      const host = await page.evaluate(() => ({ shares: window.campfire.host.shares, how: window.campfire.host.lastShare }));
      const hostLines = (await page.evaluate(() => window.campfire.logs())).filter((l) => /host|share/i.test(l));
      check(!!png && png.subarray(1, 4).toString() === 'PNG' && host.shares === 1 && host.how === 'download',
            'sharing offers the picture as a PNG download',
            `${png ? png.length : 0} bytes, ${host.shares} share(s), ${host.how}; ${hostLines.slice(-4).join(' | ')}`);
      await sleep(500);
      check(await page.evaluate(() => window.campfire.host.answered) === 1, 'the page answers the share once');
      check(await sceneClass(page) === 'Phase_2', 'level 2 goes on after the share');
    }
  }

  const sound = await page.evaluate(() => window.campfire.audio());
  check(sound.stats.decoded > 0 && sound.stats.started > 0 && sound.stats.failed === 0, 'sounds are decoded and started',
        `${sound.stats.decoded} decoded, ${sound.stats.started} started (${sound.stats.musicStarted} music), ` +
        `${sound.stats.failed} failed, context ${sound.state}`);

  // The settings survive a reload.
  const before = await page.evaluate(() => localStorage.getItem('campfire.settings'));
  check(!!before && /\nb IsFirstTime 1\n/.test(before) && /\ni levelNoSeq 1\n/.test(before),
        'the first run stored its settings', JSON.stringify(before));
  await page.reload();
  check(!(await waitRunning(page)), 'the page runs again after a reload');
  await sleep(1000);
  const after = await page.evaluate(() => localStorage.getItem('campfire.settings'));
  const logs = await page.evaluate(() => window.campfire.logs());
  check(after === before && !logs.some((l) => /settings store/.test(l)), 'the stored settings survive the reload',
        JSON.stringify(after));

  // An unreadable store is kept aside and the game starts fresh.
  await page.evaluate(() => localStorage.setItem('campfire.settings', 'campfire-settings 1\ni levelNoSeq 3\nb IsFir'));
  await page.reload();
  check(!(await waitRunning(page)), 'the page runs with an unreadable store');
  await sleep(1000);
  const fresh = await page.evaluate(() => ({
    text: localStorage.getItem('campfire.settings'),
    aside: localStorage.getItem('campfire.settings.unreadable-1'),
    logs: window.campfire.logs(),
  }));
  check(fresh.aside === 'campfire-settings 1\ni levelNoSeq 3\nb IsFir' && /\ni levelNoSeq 1\n/.test(fresh.text || '') &&
        fresh.logs.some((l) => /unreadable/.test(l)), 'an unreadable store is kept aside and the game starts fresh',
        fresh.logs.filter((l) => /settings store/.test(l)).join(' | '));
  await sleep(2500);
  check(await sceneClass(page) === 'Main_screen', 'the fresh game shows its title');

  // Level 9, on the ninth page of the level list.
  await tap(page, 536, 396);
  await waitForScene(page, 'level_screen', 5);
  await sleep(4800);
  for (let i = 0; i < 8; i++) {
    await swipe(page, 800, 387, 450, 387, 250);
    await sleep(600);
  }
  await tap(page, 512, 387);
  check(await waitForScene(page, 'Phase10_ShootView', 6), 'eight swipes and a tap start level 9');
  await sleep(2000);
  await page.screenshot({ path: path.join(outDir, 'level9.png') });
  level9 = await frameTimes(page, 2);

  // A tablet: a wider window at twice the pixel density, touch input. The canvas keeps the design aspect
  // (letterboxed) and shows at its CSS size; its backing store follows the frame time, between one pixel
  // per CSS pixel and the screen's density. Fingers get their own touch ids.
  const tablet = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2, hasTouch: true });
  await tablet.route((u) => !u.href.startsWith(url), (route) => route.abort());
  const tab = await tablet.newPage();
  await tab.goto(url);
  check(!(await waitRunning(tab)), 'the page runs on a high-density touch screen');
  await sleep(2500);
  const size = await tab.evaluate(() => window.campfire.canvasSize());
  const [pw, ph] = size.pixels;
  check(size.css[0] === 960 && size.css[1] === 720 && pw >= 960 && ph >= 720 && pw <= 1920 && ph <= 1440 &&
        Math.abs(pw / ph - 4 / 3) < 0.005,
        'the canvas keeps the design aspect, with a backing store between the CSS size and the screen\'s pixels',
        JSON.stringify(size));
  check(await tab.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return b.width === 960 && b.height === 720;
  }), 'the canvas shows at its CSS size whatever its backing store');
  await tab.screenshot({ path: path.join(outDir, 'tablet-title.png') });
  tabletTitle = await frameTimes(tab, 2);
  tabletAuto = await tab.evaluate(() => window.campfire.resolution());
  tabletAuto.canvas = (await tab.evaluate(() => window.campfire.canvasSize())).pixels;
  const bars = await tab.screenshot({ clip: { x: 0, y: 0, width: 150, height: 720 } });
  fs.writeFileSync(path.join(outDir, 'tablet-bar.png'), bars);
  const cdp = await tablet.newCDPSession(tab);
  const finger = async (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const centre = await toPage(tab, 536, 396);
  await finger('touchStart', [{ x: 300, y: 600, id: 1 }]);
  await finger('touchStart', [{ x: 300, y: 600, id: 1 }, { x: centre.x, y: centre.y, id: 2 }]);
  await sleep(80);
  await finger('touchEnd', []);
  const fingers = await tab.evaluate(() => window.campfire.touches());
  const downs = fingers.filter((t) => t[0] === 0).map((t) => t[1]);
  check(downs.length === 2 && downs[0] !== downs[1] && downs.every((id) => id >= 1),
        'two fingers reach the game with their own touch ids', JSON.stringify(fingers.slice(0, 8)));
  check(await waitForScene(tab, 'level_screen', 5), 'the second finger\'s tap on play reaches level selection');
  await sleep(1000);
  await tab.keyboard.press('Escape');
  check(await waitForScene(tab, 'Main_screen', 5), 'Escape is the back key: level selection goes back to the title');
  // Hidden and shown again: the game stops drawing while away and goes on after.
  const setHidden = (hidden) => tab.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const f0 = await tab.evaluate(() => window.campfire.frames());
  await sleep(500);
  const f1 = await tab.evaluate(() => window.campfire.frames());
  const awayAudio = await tab.evaluate(() => window.campfire.audio().state);
  await setHidden(false);
  await sleep(500);
  const f2 = await tab.evaluate(() => window.campfire.frames());
  check(f1 === f0 && f2 > f1 && awayAudio === 'suspended', 'a hidden page is in the background and comes back',
        `frames ${f0} -> ${f1} while hidden, ${f2} after; audio ${awayAudio} while hidden`);

  // Pinned at the screen's density: exactly its pixels, whatever the frame time.
  const sharp = await tablet.newPage();
  await sharp.goto(url + '?scale=2');
  check(!(await waitRunning(sharp)), 'the page runs with the scale pinned at 2');
  await sleep(2500);
  tabletPinned = await frameTimes(sharp, 2);
  const sharpSize = await sharp.evaluate(() => window.campfire.canvasSize());
  const sharpState = await sharp.evaluate(() => window.campfire.resolution());
  check(sharpSize.css[0] === 960 && sharpSize.css[1] === 720 && sharpSize.pixels[0] === 1920 &&
        sharpSize.pixels[1] === 1440 && sharpState.mode === 'pinned' && sharpState.changes === 0,
        '?scale=2 pins the backing store at the screen\'s pixels', JSON.stringify(sharpSize));
  await sharp.close();

  // At a reduced scale (pinned, so that it stays reduced), a finger lands where it touches: the game gets
  // the point's place on the canvas, and a tap on play opens the level list.
  const reduced = await tablet.newPage();
  await reduced.goto(url + '?scale=1.25');
  check(!(await waitRunning(reduced)), 'the page runs with the scale pinned at 1.25');
  await sleep(2500);
  const reducedSize = await reduced.evaluate(() => window.campfire.canvasSize());
  const playAt = await toPage(reduced, 536, 396);
  await reduced.touchscreen.tap(playAt.x, playAt.y);
  const landed = (await reduced.evaluate(() => window.campfire.touches())).find((t) => t[0] === 0);
  check(reducedSize.pixels[0] === 1200 && reducedSize.pixels[1] === 900 && !!landed &&
        Math.abs(landed[2] - 536 / 1024) < 0.002 && Math.abs(landed[3] - (1 - 396 / 768)) < 0.002,
        'at a reduced scale a touch reaches the game where the finger is',
        `canvas ${reducedSize.pixels.join('x')}, touch at ${landed ? landed.slice(2).map((v) => v.toFixed(4)).join(', ') : 'none'}`);
  check(await waitForScene(reduced, 'level_screen', 5), 'at a reduced scale a tap on play reaches level selection');
  await reduced.close();

  // A scale the page cannot use is ignored with a message; the scale then follows the frame time.
  for (const bad of ['0.5', 'sharp']) {
    const odd = await tablet.newPage();
    const said = [];
    odd.on('console', (m) => said.push(m.text()));
    await odd.goto(url + '?scale=' + bad);
    const oddFailure = await waitRunning(odd);
    const state = oddFailure ? {} : await odd.evaluate(() => window.campfire.resolution());
    check(!oddFailure && state.mode === 'auto' && said.some((t) => t.includes(`the scale "${bad}" is ignored`)),
          `?scale=${bad} is ignored with a message`, said.filter((t) => /scale/.test(t)).join(' | '));
    await odd.close();
  }

  // A slow device (the processor slowed down six times): the title is over its frame budget, so the scale
  // comes down to one pixel per CSS pixel, and stays there.
  const slow = await tablet.newPage();
  const slowCdp = await tablet.newCDPSession(slow);
  await slowCdp.send('Emulation.setCPUThrottlingRate', { rate: 6 });
  await slow.goto(url);
  check(!(await waitRunning(slow)), 'the page runs on a slow processor');
  await sleep(5000);
  const fell = await slow.evaluate(() => window.campfire.resolution());
  await sleep(3000);
  const stayed = await slow.evaluate(() => window.campfire.resolution());
  const slowSize = await slow.evaluate(() => window.campfire.canvasSize());
  check(fell.scale === 1 && /^down/.test(fell.reason) && stayed.changes === fell.changes && slowSize.pixels[0] === 960 &&
        slowSize.pixels[1] === 720, 'on a slow processor the scale comes down to one pixel per CSS pixel and stays',
        `${JSON.stringify(fell)} -> ${stayed.changes} change(s), canvas ${slowSize.pixels.join('x')}`);
  await slow.close();
  await tablet.close();

  // Clear messages when the game cannot load: no WebAssembly, a pack the server does not have.
  const plain = await browser.newContext();
  await plain.route((u) => !u.href.startsWith(url), (route) => route.abort());
  const noWasm = await plain.newPage();
  await noWasm.addInitScript(() => { delete window.WebAssembly; });
  await noWasm.goto(url);
  const noWasmText = await noWasm.locator('#status').textContent();
  check(/no WebAssembly/.test(noWasmText) && await noWasm.locator('#loading').isVisible(),
        'a browser without WebAssembly is told so on the page', noWasmText);
  await noWasm.close();
  const noPack = await plain.newPage();
  await noPack.route(/campfire\.data$/, (route) => route.fulfill({ status: 404, body: 'no' }));
  await noPack.goto(url);
  await noPack.waitForFunction(() => window.campfire && window.campfire.failed, null, { timeout: 30000 }).catch(() => {});
  const noPackText = await noPack.locator('#status').textContent();
  check(/campfire\.data: 404/.test(noPackText) && !(await noPack.evaluate(() => window.campfire.running)),
        'a pack that cannot be loaded is named on the page', noPackText);
  await plain.close();

  check(!consoleErrors.some((e) => !/settings store|favicon/.test(e)), 'no other errors on the console',
        consoleErrors.slice(0, 5).join(' | '));

  console.log(`frame time (${label}, update + render + present, canvas ${look.size.join('x')}): ` +
              `title median ${ms(title.median)}, p95 ${ms(title.p95)}, mean ${ms(title.mean)} over ${title.frames} frames; ` +
              `level 2 median ${ms(level2.median)}, p95 ${ms(level2.p95)}, mean ${ms(level2.mean)} over ${level2.frames} frames; ` +
              `level 9 median ${ms(level9.median)}, p95 ${ms(level9.p95)} ` +
              `(goal 8 ms)`);
  console.log(`frame time (${label}, the title on the high-density screen, scale auto, canvas ` +
              `${tabletAuto.canvas.join('x')} at scale ${tabletAuto.scale.toFixed(3)} after ${tabletAuto.changes} ` +
              `change(s), last ${tabletAuto.reason}): median ${ms(tabletTitle.median)}, p95 ${ms(tabletTitle.p95)}, ` +
              `mean ${ms(tabletTitle.mean)} over ${tabletTitle.frames} frames`);
  console.log(`frame time (${label}, the title on the high-density screen, ?scale=2, canvas 1920x1440): ` +
              `median ${ms(tabletPinned.median)}, p95 ${ms(tabletPinned.p95)}, mean ${ms(tabletPinned.mean)} ` +
              `over ${tabletPinned.frames} frames`);
  fs.writeFileSync(path.join(outDir, `frame-times-${label}.json`),
                   JSON.stringify({ title, level2, level9, tabletTitle, tabletAuto, tabletPinned }, null, 2));
} catch (e) {
  check(false, 'the browser test ran to its end', e.message);
} finally {
  await browser.close();
  server.kill();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
