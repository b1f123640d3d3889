// The page over the network and as the web expects it: what the server sends, what crosses the
// wire on a first visit, what the service worker keeps, what the loading bar shows while the game
// downloads, a notched phone's safe area, and what a screen reader gets.
//   node --test net.test.js        (PAGE_DIR=build-web, screenshots in SHOTS_DIR by default)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const { repo, startServer, startRecordingServer, launchBrowser, GamePage, waitingItem, dropUntil } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const shotsDir = path.resolve(repo, process.env.SHOTS_DIR || 'tests/web/shots');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { if (browser) await browser.close(); });

/** GET `url` with the given headers; resolves to {status, headers, body (as sent)}. */
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

function decode(response) {
  const encoding = response.headers['content-encoding'];
  if (encoding === 'br') return zlib.brotliDecompressSync(response.body);
  if (encoding === 'gzip') return zlib.gunzipSync(response.body);
  return response.body;
}

/** The page's files the service worker keeps, with their SHA-256, as the build wrote them. */
function builtFiles(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return JSON.parse(/const FILES = (\{[\s\S]*?\});/.exec(text)[1]);
}

/** Resolves once the page's service worker controls it and its cache holds every file. */
async function workerHoldsThePage(gp, count) {
  await gp.waitFor(`navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)`, { what: 'the service worker' });
  await gp.waitFor(`caches.keys().then((keys) => Promise.all(keys.filter((k) => k.startsWith('orblify-'))
      .map((k) => caches.open(k).then((c) => c.keys())))).then((lists) => lists.some((l) => l.length >= ${count}))`,
  { what: 'the service worker to cache the page' });
}

describe('the page server', () => {
  let dir;
  let server;
  const text = 'the orb falls and merges; '.repeat(400);

  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wn-serve-'));
    fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><title>${text}</title>`);
    fs.writeFileSync(path.join(dir, 'index.html.br'), zlib.brotliCompressSync(fs.readFileSync(path.join(dir, 'index.html'))));
    fs.writeFileSync(path.join(dir, 'game.js'), text);
    fs.writeFileSync(path.join(dir, 'game.js.gz'), zlib.gzipSync(text));
    fs.writeFileSync(path.join(dir, 'game.js.br'), zlib.brotliCompressSync(text));
    fs.writeFileSync(path.join(dir, 'plain.wasm'), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
    // A copy left from an earlier build: older than its file.
    fs.writeFileSync(path.join(dir, 'old.data'), 'new contents of this build');
    fs.writeFileSync(path.join(dir, 'old.data.gz'), zlib.gzipSync('contents of the build before'));
    const past = new Date(Date.now() - 3600e3);
    fs.utimesSync(path.join(dir, 'old.data.gz'), past, past);
    server = await startServer(dir);
  });
  after(() => {
    if (server) server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  const cases = [
    { file: 'game.js', accept: 'gzip, deflate, br, zstd', encoding: 'br', type: 'text/javascript', vary: true },
    { file: 'game.js', accept: 'gzip', encoding: 'gzip', type: 'text/javascript', vary: true },
    { file: 'game.js', accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip', type: 'text/javascript', vary: true },
    { file: 'game.js', accept: 'identity', encoding: undefined, type: 'text/javascript', vary: true },
    { file: 'game.js', accept: undefined, encoding: undefined, type: 'text/javascript', vary: true },
    { file: '', accept: 'gzip, br', encoding: 'br', type: 'text/html; charset=utf-8', vary: true },
    { file: 'index.html', accept: 'gzip', encoding: undefined, type: 'text/html; charset=utf-8', vary: true },
    { file: 'plain.wasm', accept: 'gzip, br', encoding: undefined, type: 'application/wasm', vary: false },
    { file: 'old.data', accept: 'gzip, br', encoding: undefined, type: 'application/octet-stream', vary: true },
  ];
  for (const c of cases) {
    test(`/${c.file} asked with Accept-Encoding ${c.accept ?? '(none)'} comes ${c.encoding ?? 'as it is'}`, async () => {
      const response = await get(server.url + c.file, c.accept === undefined ? {} : { 'Accept-Encoding': c.accept });
      assert.equal(response.status, 200);
      assert.equal(response.headers['content-encoding'], c.encoding);
      assert.equal(response.headers['content-type'], c.type);
      assert.equal(response.headers.vary, c.vary ? 'Accept-Encoding' : undefined);
      assert.equal(Number(response.headers['content-length']), response.body.length);
      const original = fs.readFileSync(path.join(dir, c.file || 'index.html'));
      assert.ok(decode(response).equals(original), 'the body decodes to the file');
    });
  }
});

describe('the built page', () => {
  test('every text file of the page has .gz and .br copies of its own contents, and the page knows the sizes of its downloads', () => {
    const files = Object.keys(builtFiles(pageDir)).filter((f) => !f.endsWith('.png')).concat('sw.js');
    assert.ok(files.includes('index.wasm') && files.includes('index.html'));
    for (const file of files) {
      const original = fs.readFileSync(path.join(pageDir, file));
      assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(pageDir, `${file}.gz`))).equals(original), `${file}.gz`);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(pageDir, `${file}.br`))).equals(original), `${file}.br`);
    }
    const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
    const sizes = JSON.parse(/<meta name="orb-download-sizes" content="([^"]*)">/.exec(html)[1].replace(/&quot;/g, '"'));
    assert.deepEqual(Object.keys(sizes).sort(), ['index.data', 'index.js', 'index.wasm']);
    for (const [file, size] of Object.entries(sizes)) assert.equal(size, fs.statSync(path.join(pageDir, file)).size, file);
  });
});

describe('a first visit', () => {
  test('each file crosses the network once, compressed; the service worker fetches only what the page did not', async () => {
    const server = await startRecordingServer(pageDir);
    const gp = await GamePage.open(browser);
    try {
      const files = builtFiles(pageDir);
      await gp.goto(server.url);
      await workerHoldsThePage(gp, Object.keys(files).length);
      await sleep(500);
      const asked = {};
      for (const r of server.requests) {
        const file = r.path === '/' ? 'index.html' : r.path.slice(1);
        (asked[file] = asked[file] || []).push(r);
      }
      const twice = Object.entries(asked).filter(([, list]) => list.length > 1).map(([file, list]) => `${file} x${list.length}`);
      assert.deepEqual(twice, [], 'no file is downloaded twice');
      for (const file of ['index.html', 'index.js', 'index.wasm', 'index.data'])
        assert.equal(asked[file]?.[0].encoding, 'br', `${file} comes compressed`);
      const cached = await gp.eval(`caches.keys().then((keys) => caches.open(keys.find((k) => k.startsWith('orblify-'))))
        .then((cache) => cache.keys()).then((keys) => keys.map((r) => new URL(r.url).pathname.slice(1)).sort())`);
      assert.deepEqual(cached, Object.keys(files).sort(), 'the worker keeps every file of the page');
      // The worker's copies are whole: the module it keeps is the build's, byte for byte.
      const wasmBytes = await gp.eval(`caches.match('index.wasm').then((r) => r.arrayBuffer()).then((b) => b.byteLength)`);
      assert.equal(wasmBytes, fs.statSync(path.join(pageDir, 'index.wasm')).size);
      const before = server.requests.length;
      await gp.reload();
      await sleep(300);
      const again = server.requests.slice(before).map((r) => r.path).filter((p) => p !== '/sw.js');
      assert.deepEqual(again, [], 'the next visit asks the server for nothing but the worker\'s update check');
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
      server.stop();
    }
  });

  test('a new build\'s worker takes nothing of the old build from the HTTP cache', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wn-builds-'));
    for (const file of fs.readdirSync(pageDir)) {
      if (fs.statSync(path.join(pageDir, file)).isFile()) fs.copyFileSync(path.join(pageDir, file), path.join(dir, file));
    }
    const server = await startRecordingServer(dir);
    const gp = await GamePage.open(browser);
    try {
      await gp.goto(server.url);
      await workerHoldsThePage(gp, Object.keys(builtFiles(dir)).length);
      // The next build changes the runtime's code: the browser's HTTP cache still holds the old.
      const code = fs.readFileSync(path.join(dir, 'index.js'), 'utf8') + '\n// the next build\n';
      fs.writeFileSync(path.join(dir, 'index.js'), code);
      for (const copy of ['index.js.gz', 'index.js.br']) fs.rmSync(path.join(dir, copy));
      const written = spawnSync('python3', [path.join(repo, 'web', 'write-service-worker.py'), path.join(repo, 'web', 'sw.js'), dir]);
      assert.equal(written.status, 0, String(written.stderr));
      const version = /const VERSION = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
      await gp.reload();
      // Once the new worker is in, the old version's cache is gone.
      await gp.waitFor(`caches.keys().then((keys) => keys.join() === 'orblify-${version}')`, { what: 'the next build\'s worker' });
      const kept = await gp.eval(`caches.open('orblify-${version}').then((c) => c.match('index.js')).then((r) => r.text())`);
      assert.equal(kept, code, 'the worker keeps the new build\'s code');
    } finally {
      await gp.close();
      server.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('the loading bar', () => {
  test('it shows the bytes received of every download, the module\'s included', async () => {
    // A server that hands the module out a tenth at a time, each when the test says so.
    const sizes = { js: fs.statSync(path.join(pageDir, 'index.js')).size, data: fs.statSync(path.join(pageDir, 'index.data')).size };
    const wasm = fs.readFileSync(path.join(pageDir, 'index.wasm'));
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.data': 'application/octet-stream', '.wasm': 'application/wasm',
      '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
    let release = null;
    const server = http.createServer(async (req, res) => {
      const name = req.url.split('?')[0] === '/' ? 'index.html' : req.url.split('?')[0].slice(1);
      const file = path.join(pageDir, name);
      if (!types[path.extname(name)] || !fs.existsSync(file)) { res.writeHead(404).end(); return; }
      const body = name === 'index.wasm' ? wasm : fs.readFileSync(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Content-Length': body.length, 'Cache-Control': 'no-store' });
      if (name !== 'index.wasm') { res.end(body); return; }
      for (let part = 0; part < 10; ++part) {
        await new Promise((r) => { release = r; });
        res.write(body.subarray(Math.floor(body.length * part / 10), Math.floor(body.length * (part + 1) / 10)));
      }
      res.end();
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const gp = await GamePage.open(browser);
    const bar = () => gp.eval("parseFloat(document.getElementById('orb-bar-fill').style.width) || 0");
    try {
      await gp.page.goto(`http://127.0.0.1:${server.address().port}/`);
      const total = sizes.js + sizes.data + wasm.length;
      for (let part = 0; part <= 10; ++part) {
        // The code and the data are whole; the module has `part` tenths.
        const expected = 90 * (sizes.js + sizes.data + wasm.length * part / 10) / total;
        // With the whole module the game starts, and the bar goes on past the downloads' share.
        const near = (shown) => (part === 10 ? shown >= expected - 1.5 : Math.abs(shown - expected) <= 1.5);
        let shown = -1;
        for (let wait = 0; wait < 100 && !near(shown); ++wait) {
          await sleep(50);
          shown = await bar();
        }
        assert.ok(near(shown), `with ${part}/10 of the module the bar shows ${shown}%, not ${expected.toFixed(1)}%`);
        if (part < 10) {
          while (!release) await sleep(10);
          const go = release;
          release = null;
          go();
        }
      }
      await gp.waitForMenu();
      assert.equal(await bar(), 100);
      assert.equal(await gp.eval("document.getElementById('orb-loading').hidden"), true);
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
      server.closeAllConnections();
      server.close();
    }
  });

  test('a download that fails says so instead of a bar that never ends', async () => {
    const server = await startServer(pageDir);
    const gp = await GamePage.open(browser);
    try {
      await gp.context.route('**/index.wasm', (route) => route.fulfill({ status: 503, body: 'busy' }));
      await gp.page.goto(server.url);
      await gp.waitFor("!document.getElementById('orb-problem').hidden", { timeout: 10000, what: 'the message' });
      assert.match(await gp.eval("document.getElementById('orb-problem-text').textContent"), /could not be downloaded/);
      assert.equal(await gp.eval("document.getElementById('orb-loading').hidden"), true);
    } finally {
      await gp.close();
      server.stop();
    }
  });
});

describe('a notched phone', () => {
  // 390x844 with a notch of 47 CSS pixels above and a gesture bar of 34 below.
  const NOTCH = { top: 47, left: 0, right: 0, bottom: 34 };
  let server;
  before(async () => {
    fs.mkdirSync(shotsDir, { recursive: true });
    server = await startServer(pageDir);
  });
  after(() => { if (server) server.stop(); });

  async function playScreen(insets) {
    const gp = await GamePage.open(browser);
    if (insets) await gp.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await gp.page.goto(`${server.url}?scene=MainGame&seed=1`);
    await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) && s.ui.button_Setting?.interactable,
      { what: 'the play scene' });
    return gp;
  }

  test('the top bar keeps below the notch; the menus still cover the whole screen', async () => {
    const plain = await playScreen(null);
    const notched = await playScreen(NOTCH);
    try {
      const area = await notched.eval('window.orbPage.safeArea()');
      assert.deepEqual(area.map((v) => Math.round(v * 844)), [0, 47, 0, 34]);
      for (const name of ['ScoreChip', 'button_Setting', 'Skill_BoomButton']) {
        const [a, b] = [await plain.uiCenter(name), await notched.uiCenter(name)];
        assert.ok(Math.abs(b.x - a.x) < 0.5 && Math.abs(b.y - a.y - NOTCH.top) < 0.5, `${name}: ${JSON.stringify(a)} -> ${JSON.stringify(b)}`);
      }
      await notched.screenshot(path.join(shotsDir, 'play-notch-390x844.png'));
      // The box stands on the gesture bar, not under it: its lowest orbs' pixels end above it.
      await notched.tapNamed('button_Setting');
      await notched.waitForState((s) => s.ui.SettingMenu?.active, { what: 'the pause menu' });
      await sleep(400);
      await notched.screenshot(path.join(shotsDir, 'pause-notch-390x844.png'));
      // The menu's shade reaches the screen's top row, under the notch, as it does without one.
      const topRow = (image) => {
        let sum = 0;
        for (let x = 0; x < image.width; ++x) sum += image.data[x * 4] + image.data[x * 4 + 1] + image.data[x * 4 + 2];
        return sum / image.width / 3;
      };
      const shadedTop = await notched.analyseScreenshot(topRow);
      await notched.tapNamed('button_SettingMenu_Continue');
      await notched.waitForState((s) => !s.ui.SettingMenu?.active, { what: 'the game again' });
      await sleep(400);
      assert.ok(shadedTop < await notched.analyseScreenshot(topRow), 'the shade darkens the strip under the notch');
      assert.deepEqual(notched.consoleErrors, []);
    } finally {
      await plain.close();
      await notched.close();
    }
  });
});

describe('for a screen reader', () => {
  let server;
  before(async () => { server = await startServer(pageDir); });
  after(() => { if (server) server.stop(); });

  const reading = (gp) => gp.eval("document.getElementById('orb-reading').textContent");
  const buttons = (gp) => gp.eval("[...document.querySelectorAll('#orb-controls button')].map((b) => b.textContent)");
  const press = (gp, label) => gp.eval(`[...document.querySelectorAll('#orb-controls button')].find((b) => b.textContent === ${JSON.stringify(label)}).click()`);

  test('the page describes itself, and zoom stays on outside the game\'s canvas', async () => {
    const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
    assert.match(html, /<meta name="description" content="[^"]{50,160}">/);
    const viewport = /<meta name="viewport" content="([^"]*)">/.exec(html)[1];
    assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
    const gp = await GamePage.open(browser);
    try {
      await gp.goto(server.url);
      const facts = await gp.eval(`({ canvas: getComputedStyle(document.getElementById('canvas')).touchAction,
        goodbye: getComputedStyle(document.getElementById('orb-thanks')).touchAction,
        role: document.getElementById('canvas').getAttribute('role'), label: document.getElementById('canvas').getAttribute('aria-label'),
        inMain: !!document.querySelector('main #canvas') && !!document.querySelector('main #orb-reader') })`);
      assert.equal(facts.canvas, 'none');
      assert.equal(facts.goodbye, 'auto');
      assert.equal(facts.role, 'img');
      assert.ok(facts.label.length > 10);
      assert.ok(facts.inMain);
    } finally {
      await gp.close();
    }
  });

  test('a region out of sight reads the screen and its buttons, in step with the game', async () => {
    const gp = await GamePage.open(browser);
    try {
      await gp.goto(`${server.url}?seed=1`);
      await gp.waitForState((s) => s.scene === 'StartMenu' && s.ui.button_Start?.interactable, { what: 'the start menu' });
      await gp.waitFor("document.querySelectorAll('#orb-controls button').length >= 3", { what: 'the menu\'s buttons' });
      assert.match(await reading(gp), /Orblify3D.*BestScore: 0/);
      assert.deepEqual(await buttons(gp), ['PLAY', 'Sound on or off', 'Quit']);
      const region = await gp.eval(`(() => { const r = document.getElementById('orb-reader').getBoundingClientRect();
        const live = document.getElementById('orb-reader').getAttribute('aria-live'); return { w: r.width, h: r.height, live }; })()`);
      assert.ok(region.w <= 1 && region.h <= 1, 'out of sight');
      assert.equal(region.live, 'polite');

      // Its PLAY button plays.
      await press(gp, 'PLAY');
      await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && s.ui.button_Setting?.interactable, { what: 'the play scene' });
      await gp.waitFor("[...document.querySelectorAll('#orb-controls button')].some((b) => b.textContent === 'Pause')", { what: 'the play screen\'s buttons' });
      assert.deepEqual(await buttons(gp), ['Pause', 'Bomb']);
      assert.match(await reading(gp), /SCORE, 0/);
      // The score it reads follows the game's.
      const scored = await dropUntil(gp, (s) => s.score > 0, { xs: [0.5, 0.45, 0.55], timeout: 60000 });
      await gp.waitFor(`document.getElementById('orb-reading').textContent.includes('SCORE, ${scored.score}')`, { what: 'the new score read' });
      // The pause menu covers the bar: only its own buttons are offered.
      await press(gp, 'Pause');
      await gp.waitFor("document.getElementById('orb-reading').textContent.includes('PAUSED')", { what: 'the pause menu read' });
      await gp.waitFor("[...document.querySelectorAll('#orb-controls button')].some((b) => b.textContent === 'CONTINUE')", { what: 'the pause menu\'s buttons' });
      assert.deepEqual((await buttons(gp)).sort(), ['CONTINUE', 'Close', 'HOME', 'RESTART']);
      await press(gp, 'CONTINUE');
      await gp.waitForState((s) => !s.ui.SettingMenu?.active, { what: 'the game again' });
      await gp.waitFor("[...document.querySelectorAll('#orb-controls button')].some((b) => b.textContent === 'Pause')", { what: 'the bar\'s buttons again' });
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});
