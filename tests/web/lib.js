// Shared helpers of the page's browser tests and benchmarks: the local server, headless
// Chromium with software WebGL, and a driver that reads the game and touches it as a finger.
'use strict';
const { chromium } = require('playwright-core');
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');

const repo = path.resolve(__dirname, '..', '..');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** Serves `dir` with the project's page server on a free port; resolves to {url, stop}. */
async function startServer(dir) {
  if (!fs.existsSync(path.join(dir, 'index.html'))) throw new Error(`no page in ${dir}: run make web first`);
  const port = await freePort();
  const child = spawn('python3', [path.join(repo, 'scripts', 'serve-web.py'), dir, '--port', String(port)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`page server exited with ${code}`)));
    child.stdout.on('data', (chunk) => { if (String(chunk).includes('serving')) resolve(); });
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => child.kill() };
}

/**
 * Serves `dir` as startServer does and records every request the server answers (from the page
 * and from its service worker alike): resolves to {url, stop, requests}, where `requests` is a
 * live list of {method, path, status, encoding, bytes} (bytes: the body as sent on the wire).
 */
async function startRecordingServer(dir) {
  if (!fs.existsSync(path.join(dir, 'index.html'))) throw new Error(`no page in ${dir}: run make web first`);
  const port = await freePort();
  const child = spawn('python3', [path.join(repo, 'scripts', 'serve-web.py'), dir, '--port', String(port)],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ORB_SERVE_LOG: '1' } });
  const requests = [];
  let rest = '';
  child.stderr.on('data', (chunk) => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const m = /^"(\S+) (\S+)" (\d+) (\S+) (\d+)$/.exec(line);
      if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]), encoding: m[4], bytes: Number(m[5]) });
      else if (line.trim()) process.stderr.write(line + '\n');
    }
  });
  await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`page server exited with ${code}`)));
    child.stdout.on('data', (chunk) => { if (String(chunk).includes('serving')) resolve(); });
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => child.kill(), requests };
}

/** The value after `--NAME` on the command line, or `fallback`. For the benchmarks. */
function commandLineOption(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
}

/** The median of a list of numbers (NaN for none). */
function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? (v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : NaN;
}

/**
 * A made-up host name the browser resolves to this machine. A page served there is on a plain-http
 * address that is not a secure context (no Web Locks, no service worker), as on a phone that opens
 * the page by the machine's address on the LAN.
 */
const plainHttpHost = 'orblify-lan.test';

/** `url` (of the local server) on the plain-http address above. */
function plainHttpAddress(url) { return url.replace('//127.0.0.1:', `//${plainHttpHost}:`); }

/** Headless Chromium from the system, WebGL through SwiftShader, sound kept behind a gesture. */
function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
      '--autoplay-policy=document-user-activation-required', '--no-first-run', '--no-default-browser-check',
      `--host-resolver-rules=MAP ${plainHttpHost} 127.0.0.1`],
  });
}

/**
 * A page of the game and what it says. Everything it reads goes through the DevTools protocol
 * with userGesture off: Playwright's own evaluate counts as a user gesture, which would let the
 * page start its sound without any touch and make the sound check pass falsely.
 */
class GamePage {
  static async open(browser, { width = 390, height = 844, scale = 2, touch = true, init = null } = {}) {
    const context = await browser.newContext({
      viewport: { width, height }, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch,
    });
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    return new GamePage(context, page, cdp);
  }

  constructor(context, page, cdp) {
    this.context = context;
    this.page = page;
    this.cdp = cdp;
    this.consoleErrors = [];
    this.log = [];
    this.logSeen = 0;
    this.consoleLines = [];
    page.on('console', (m) => {
      if (m.type() === 'error') this.consoleErrors.push(m.text());
      else this.consoleLines.push(m.text());
    });
    page.on('pageerror', (e) => this.consoleErrors.push(String(e)));
  }

  async close() { await this.context.close(); }

  /** Evaluates `expression` in the page without a user gesture; returns its value. */
  async eval(expression) {
    const { result, exceptionDetails } = await this.cdp.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true, userGesture: false,
    });
    if (exceptionDetails) throw new Error(`page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  /** Polls `expression` until it is truthy; returns its value. */
  async waitFor(expression, { timeout = 30000, what = expression } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.eval(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async goto(url) {
    await this.page.goto(url);
    await this.waitForMenu();
  }

  async reload() {
    await this.page.reload();
    await this.waitForMenu();
  }

  /** Waits for the first drawn start-menu frame. */
  async waitForMenu(timeout = 30000) {
    await this.waitFor("performance.getEntriesByName('orb-first-menu-frame').length > 0", { timeout, what: 'the start menu' });
  }

  /** The runner's `state` JSON; its log lines are also gathered into this.log. */
  async state() {
    const state = await this.eval('window.orbPage.state()');
    if (state && state.log) this.log.push(...state.log);
    return state;
  }

  /** Waits until `test(state)` holds; returns that state. */
  async waitForState(test, { timeout = 30000, what = 'the game' } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const state = await this.state();
      if (state && test(state)) return state;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state).slice(0, 600)}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  /**
   * Fills the running 3D game's box with `count` orbs of levels that never merge (the page's
   * benchmark hook), falling in as the native benchmark's do or (`settled`) solid and at rest at
   * once; returns how many orbs the board holds then.
   */
  async fillBox(count, { settled = false } = {}) {
    return this.eval(`Module.ccall('orb_bench_fill_box', 'number', ['number', 'number'], [${count}, ${settled ? 1 : 0}])`);
  }

  async uiCenter(name) { return this.eval(`window.orbPage.uiCenter(${JSON.stringify(name)})`); }

  /** Touch through the browser's input pipeline, as a phone's finger. Points are CSS pixels. */
  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async tapAt(point) {
    await this.touch('touchStart', [point]);
    await new Promise((r) => setTimeout(r, 60));
    await this.touch('touchEnd', []);
  }

  async tapNamed(name) {
    const at = await this.uiCenter(name);
    if (!at) throw new Error(`no widget named ${name}`);
    await this.tapAt(at);
  }

  /** One finger down at `from`, moved to `to` over `steps` frames' time, lifted. */
  async drag(from, to, steps = 8) {
    await this.touch('touchStart', [from]);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touch('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
      await new Promise((r) => setTimeout(r, 20));
    }
    await new Promise((r) => setTimeout(r, 40));
    await this.touch('touchEnd', []);
  }

  /**
   * Saves a PNG of the page. Taken through the DevTools protocol: Playwright's own screenshot
   * runs scripts in the page as a user gesture, which would unlock the sound.
   */
  async screenshot(file) {
    const { data } = await this.cdp.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    return Buffer.from(data, 'base64');
  }

  /**
   * Runs `analyse` (a function of an ImageData) in the page on a screenshot of it (of the CSS
   * rectangle `clip` {x, y, width, height} when given), so only the small answer crosses back.
   */
  async analyseScreenshot(analyse, clip = null) {
    const { data } = await this.cdp.send('Page.captureScreenshot', { format: 'png', ...(clip ? { clip: { scale: 1, ...clip } } : {}) });
    const png = Buffer.from(data, 'base64');
    return this.eval(`(async () => {
      const bytes = Uint8Array.from(atob(${JSON.stringify(png.toString('base64'))}), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return (${analyse.toString()})(ctx.getImageData(0, 0, bitmap.width, bitmap.height));
    })()`);
  }
}


function waitingItem(state) { return (state.items || []).find((i) => i.waiting && i.state === 'WaitDrop'); }

/**
 * Drops orbs by dragging until `done(state)`; `xs` are the fractions of the width aimed at in
 * turn.
 */
async function dropUntil(gp, done, { xs, timeout, pointer = 'touch' }) {
  const size = await gp.eval('({ w: innerWidth, h: innerHeight })');
  const end = Date.now() + timeout;
  let n = 0;
  for (;;) {
    const state = await gp.waitForState((s) => done(s) || (s.gameState === 'PLAY' && waitingItem(s)),
      { timeout: Math.max(1000, end - Date.now()), what: 'an orb waiting to drop' });
    if (done(state)) return state;
    // Aim from a little to the side, so even a drop in the middle is a drag.
    const aim = xs[n++ % xs.length];
    const from = { x: size.w * (aim < 0.5 ? aim + 0.1 : aim - 0.1), y: size.h * 0.72 };
    const to = { x: size.w * aim, y: size.h * 0.72 };
    if (pointer === 'touch') {
      await gp.drag(from, to);
    } else {
      await gp.page.mouse.move(from.x, from.y);
      await gp.page.mouse.down();
      await gp.page.mouse.move(to.x, to.y, { steps: 8 });
      await gp.page.mouse.up();
    }
    // The next orb comes half a second of game time after the drop.
    await gp.waitForState((s) => done(s) || !waitingItem(s), { timeout: 5000, what: 'the orb to fall' });
    if (Date.now() > end) throw new Error('the game did not get there in time');
  }
}

/** An expression for a file of the data folder as the browser's storage holds it, or null. */
function storedFileExpression(name) {
  return `new Promise((resolve) => {
    const open = indexedDB.open('/orblify-data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/orblify-data/${name}');
      get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => resolve(null);
      open.result.close();
    };
  })`;
}

/**
 * Ends the game soon after it scored: a game played to its end by hand takes minutes, so the
 * box is filled to above the line with orbs that never merge, and the game sees them.
 */
async function fillToTheTop(gp) {
  await gp.waitForState((s) => s.gameState === 'PLAY' && waitingItem(s), { what: 'an orb waiting' });
  if (!(await gp.fillBox(60, { settled: true }) > 60)) throw new Error('the box did not fill');
  return gp.waitForState((s) => s.gameState === 'DEAD', { timeout: 30000, what: 'the game to end' });
}

/**
 * Opens `address` (a page that starts in the 3D play scene) and plays straight to the end
 * screen: a full box, no revive.
 */
async function toTheEndScreen(gp, address) {
  await gp.page.goto(address);
  await gp.waitForState((s) => s.scene === 'MainGame' && s.ui.button_Setting?.interactable, { what: 'the play scene' });
  await fillToTheTop(gp);
  await gp.waitForState((s) => s.ui.no_Thanks_Text?.active, { what: 'the revive offer' });
  await new Promise((r) => setTimeout(r, 500));  // the offer's buttons settle
  await gp.tapNamed('no_Thanks_Text');
  await gp.waitForState((s) => s.ui.endMenu?.active, { what: 'the end screen' });
  await new Promise((r) => setTimeout(r, 800));  // let the end screen finish appearing
}

/** Waits until the start menu takes a tap on PLAY; returns that state. */
async function startMenuReady(gp) {
  return gp.waitForState((s) => s.scene === 'StartMenu' && s.ui.button_Start?.interactable, { what: 'the start menu' });
}

/**
 * The local page server and headless Chromium for one test file, started before its tests and
 * stopped after them; the returned object holds {server, browser} meanwhile.
 */
function serveThePage(pageDir, { before, after }) {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await startServer(pageDir);
    shared.browser = await launchBrowser();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.server) shared.server.stop();
  });
  return shared;
}

/** Another tab of the same browser profile as `gp` (they share its storage), not yet loaded. */
async function openTabBeside(gp) {
  const page = await gp.context.newPage();
  const cdp = await gp.context.newCDPSession(page);
  const tab = new GamePage(gp.context, page, cdp);
  tab.close = () => page.close();
  return tab;
}

/**
 * Headless tabs are never hidden: the page is told it is (or is no longer), as a phone's
 * browser tells a tab that went to the background.
 */
async function setHidden(gp, hidden) {
  await gp.eval(`(() => {
    for (const [name, value] of [['hidden', ${hidden}], ['visibilityState', ${hidden ? "'hidden'" : "'visible'"}]])
      Object.defineProperty(document, name, { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
}

module.exports = {
  repo, startServer, startRecordingServer, commandLineOption, median, launchBrowser, plainHttpAddress, GamePage, waitingItem, dropUntil, storedFileExpression, fillToTheTop,
  toTheEndScreen, startMenuReady, serveThePage, openTabBeside, setHidden,
};
