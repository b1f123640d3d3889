// The browser page in headless Chromium, played as a phone's player plays it: by touch, with a
// motion sensor, across reloads, offline, and with the browser refusing what it may refuse.
//   node --test page.test.js        (PAGE_DIR=build-web by default; screenshots in SHOTS_DIR)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { repo, startServer, launchBrowser, GamePage, waitingItem, dropUntil, storedFileExpression, fillToTheTop,
  toTheEndScreen } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const shotsDir = path.resolve(repo, process.env.SHOTS_DIR || 'tests/web/shots');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server;
let browser;

before(async () => {
  fs.mkdirSync(shotsDir, { recursive: true });
  server = await startServer(pageDir);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// Addresses outside the local server (the store page the rate button opens) get a stand-in.
async function standInForTheInternet(gp) {
  await gp.context.route((url) => !url.href.startsWith(server.url), (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>store</title>' }));
}

async function canvasFacts(gp) {
  return gp.eval(`(() => {
    const c = document.getElementById('canvas');
    const root = document.scrollingElement;
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight,
      ratio: devicePixelRatio, innerWidth, innerHeight, scrolls: root.scrollHeight > innerHeight || root.scrollWidth > innerWidth,
      touchAction: getComputedStyle(c).touchAction, userSelect: getComputedStyle(document.body).userSelect,
      loadingHidden: document.getElementById('orb-loading').hidden };
  })()`);
}

/** The x of the saturated (orb) pixels' centroid in the lower part of the screen. */
function orbCentroid(image) {
  const { width, height, data } = image;
  let sum = 0;
  let count = 0;
  for (let y = Math.floor(height * 0.62); y < Math.floor(height * 0.9); y += 2) {
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * 4;
      const r = data[i], g = data[i + 1], b = data[i + 2];
      const max = Math.max(r, g, b), min = Math.min(r, g, b);
      if (max > 90 && max - min > 70) { sum += x; count += 1; }
    }
  }
  return { x: count ? sum / count / width : null, count };
}

async function tapNamedWith(gp, name, pointer) {
  if (pointer === 'touch') return gp.tapNamed(name);
  const at = await gp.uiCenter(name);
  if (!at) throw new Error(`no widget named ${name}`);
  await gp.page.mouse.click(at.x, at.y);
}

/** From the start menu through a whole game to its end screen; returns the end's state. */
async function playToTheEnd(gp, label, pointer) {
  await tapNamedWith(gp, 'button_Start', pointer);
  await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) && s.ui.button_Setting?.interactable,
    { what: 'the play scene' });
  await dropUntil(gp, (s) => s.score > 0, { xs: [0.5, 0.45, 0.55], timeout: 60000, pointer });
  await gp.screenshot(path.join(shotsDir, `play-${label}.png`));
  const dead = await fillToTheTop(gp);
  await gp.waitForState((s) => s.ui.WatchAds_Menu?.active && s.ui.no_Thanks_Text?.active, { what: 'the revive offer' });
  await sleep(500);  // the offer's buttons settle
  await tapNamedWith(gp, 'no_Thanks_Text', pointer);
  const end = await gp.waitForState((s) => s.ui.endMenu?.active, { what: 'the end screen' });
  await sleep(800);  // let the end screen finish appearing
  await gp.screenshot(path.join(shotsDir, `end-${label}.png`));
  return { dead, end };
}

describe('the page on a phone (390x844, touch)', () => {
  let gp;
  let best;

  before(async () => {
    gp = await GamePage.open(browser, { width: 390, height: 844, scale: 2, touch: true });
    await standInForTheInternet(gp);
    await gp.goto(server.url);
  });

  after(async () => { if (gp) await gp.close(); });

  test('the start menu fills the screen sharply, does not scroll, and is silent before a touch', async () => {
    const state = await gp.waitForState((s) => s.scene === 'StartMenu' && s.ui.button_Start?.interactable, { what: 'the start menu' });
    assert.equal(state.ui.button_Start_Label.text, 'PLAY');
    const facts = await canvasFacts(gp);
    assert.equal(facts.cssWidth, 390);
    assert.equal(facts.cssHeight, 844);
    assert.equal(facts.width, 390 * facts.ratio, 'one canvas pixel per device pixel');
    assert.equal(facts.height, 844 * facts.ratio);
    assert.equal(facts.scrolls, false);
    assert.equal(facts.touchAction, 'none');
    assert.equal(facts.userSelect, 'none');
    assert.equal(facts.loadingHidden, true);
    const audio = await gp.eval('window.orbPage.audio');
    assert.ok(audio, 'the page keeps a record of its sound');
    assert.notEqual(audio.state, 'running', 'no sound before the first gesture');
    await gp.screenshot(path.join(shotsDir, 'menu-390x844.png'));
  });

  test('turning the phone or resizing the window resizes the canvas with it', async () => {
    for (const [width, height] of [[844, 390], [390, 844]]) {
      await gp.page.setViewportSize({ width, height });
      const facts = await gp.waitFor(`(() => { const c = document.getElementById('canvas');
        return c.width === ${width} * devicePixelRatio && c.height === ${height} * devicePixelRatio && { w: c.width, h: c.height }; })()`,
        { timeout: 5000, what: `a ${width}x${height} canvas` });
      const state = await gp.waitForState((s) => s.ui.button_Start?.active, { what: 'the menu after the turn' });
      assert.ok(facts.w > 0 && state.scene === 'StartMenu');
      // The widget layout follows too: PLAY stays inside the screen.
      const play = await gp.uiCenter('button_Start');
      assert.ok(play.x > 0 && play.x < width && play.y > 0 && play.y < height, JSON.stringify(play));
    }
  });

  test('a device motion event tilts the box of the start menu', async () => {
    const motion = (x, y, z) => gp.eval(`window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: ${x}, y: ${y}, z: ${z} }, interval: 16 }))`);
    await motion(0, 9.81, 0);  // upright
    await sleep(1500);
    const upright = await gp.analyseScreenshot(orbCentroid);
    await gp.state();
    gp.log.length = 0;
    // Right edge down: the phone pushes up and to the left, gravity pulls to the right.
    await motion(-9.81, 0, 0);
    await sleep(2500);
    await gp.state();
    const gravity = gp.log.filter((l) => /^\(-?\d+\.\d\d, -?\d+\.\d\d, -?\d+\.\d\d\)$/.test(l)).pop();
    assert.ok(gravity, 'the menu logs its gravity every step');
    const [gx, gy] = gravity.slice(1, -1).split(', ').map(Number);
    assert.ok(gx > 9.5 && Math.abs(gy) < 0.5, `gravity follows the sensor: ${gravity}`);
    const tilted = await gp.analyseScreenshot(orbCentroid);
    await gp.screenshot(path.join(shotsDir, 'menu-tilted-390x844.png'));
    assert.ok(upright.count > 1000 && tilted.count > 1000, 'the box holds orbs');
    assert.ok(tilted.x > upright.x + 0.05, `the orbs slid to the low side: ${upright.x.toFixed(3)} -> ${tilted.x.toFixed(3)}`);
    await motion(0, 9.81, 0);
  });

  test('PLAY by touch starts the sound and the game; dropped orbs merge and score', async () => {
    await gp.tapNamed('button_Start');
    await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) && s.ui.button_Setting?.interactable,
      { what: 'the play scene' });
    // Only a resume that the page itself made on a gesture fills in resumedBy.
    const audio = await gp.waitFor("(a => a && a.state === 'running' && a.resumedBy && a)(window.orbPage.audio)",
      { timeout: 5000, what: 'the page to start the sound' }).catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await gp.eval('window.orbPage.audio'))}`);
    });
    assert.ok(['touchend', 'pointerup', 'click'].includes(audio.resumedBy), `sound started by the page on ${audio.resumedBy}`);
    const state = await dropUntil(gp, (s) => s.score > 0, { xs: [0.5, 0.45, 0.55], timeout: 60000 });
    assert.ok(state.score > 0);
    await gp.screenshot(path.join(shotsDir, 'play-390x844.png'));
  });

  test('only the first finger aims; a second finger changes nothing', async () => {
    const size = await gp.eval('({ w: innerWidth, h: innerHeight })');
    const start = await gp.waitForState((s) => s.gameState === 'PLAY' && waitingItem(s), { what: 'an orb waiting' });
    const y = size.h * 0.72;
    const first = { x: size.w / 2, y, id: 1 };
    await gp.touch('touchStart', [first]);
    for (const x of [0.45, 0.4, 0.35, 0.3]) {
      first.x = size.w * x;
      await gp.touch('touchMove', [first]);
      await sleep(30);
    }
    await sleep(150);
    const aimed = waitingItem(await gp.state());
    assert.ok(aimed.x < waitingItem(start).x - 0.2, 'the first finger moves the orb');
    const second = { x: size.w * 0.8, y, id: 2 };
    await gp.touch('touchStart', [first, second]);
    for (const x of [0.85, 0.9, 0.95]) {
      second.x = size.w * x;
      await gp.touch('touchMove', [first, second]);
      await sleep(30);
    }
    await gp.touch('touchMove', [first]);  // the second finger lifts first
    await sleep(150);
    const after = waitingItem(await gp.state());
    assert.ok(after, 'the orb still waits: the second finger dropped nothing');
    assert.ok(Math.abs(after.x - aimed.x) < 0.05, `the orb stays where the first finger put it: ${aimed.x} -> ${after.x}`);
    await gp.touch('touchEnd', []);
    await gp.waitForState((s) => !waitingItem(s) || s.gameState !== 'PLAY', { timeout: 5000, what: 'the first finger to drop the orb' });
  });

  test('a game to its end: the end screen shares and rates, and the best score outlives a reload', async () => {
    const dead = await fillToTheTop(gp);
    assert.ok(dead.score > 0);
    await gp.waitForState((s) => s.ui.WatchAds_Menu?.active && s.ui.no_Thanks_Text?.active, { what: 'the revive offer' });
    await sleep(500);
    await gp.tapNamed('no_Thanks_Text');
    let end = await gp.waitForState((s) => s.ui.endMenu?.active, { what: 'the end screen' });
    await sleep(800);
    await gp.screenshot(path.join(shotsDir, 'end-390x844.png'));
    best = JSON.parse(end.bestScoreFile).BestScore;
    assert.equal(best, dead.score, 'the best score is the score of the only game');
    // Stored by the save itself, before any reload or hidden page could copy it.
    await gp.waitFor(`${storedFileExpression('JsonData.text')}.then((f) => f !== null && JSON.parse(f).BestScore === ${best})`,
      { timeout: 3000, what: 'the best score in the browser storage' });

    await gp.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await gp.tapNamed('button_Endmenu_Share');
    end = await gp.waitForState((s) => s.shared.length > 0, { timeout: 5000, what: 'the share' });
    assert.match(end.shared[0].text, new RegExp(String(best)));
    // No share sheet in this browser: the message is on the clipboard instead.
    const copied = await gp.waitFor('navigator.clipboard.readText()', { timeout: 3000, what: 'the clipboard' });
    assert.equal(copied, end.shared[0].text);

    const popup = gp.context.waitForEvent('page', { timeout: 5000 });
    await gp.tapNamed('button_Endmenu_Good');
    const store = await popup;
    assert.match(store.url(), /^https:\/\/play\.google\.com\/store\/apps\/details/);
    await store.close();

    await gp.reload();
    const menu = await gp.waitForState((s) => s.scene === 'StartMenu', { what: 'the start menu after a reload' });
    assert.equal(JSON.parse(menu.bestScoreFile).BestScore, best);
    assert.match(menu.ui.text_BestScore.text, new RegExp(`\\b${best}\\b`));

    // The log went to its file in the browser's storage, not to the console.
    const logFile = await gp.eval(storedFileExpression('orblify.log'));
    assert.ok(logFile && /^\(-?\d+\.\d\d, /m.test(logFile), "the menu's gravity lines are in the stored log file");
    assert.equal(gp.consoleLines.filter((l) => /^\(-?\d+\.\d\d, /.test(l)).length, 0, 'and none reached the console');
  });

  test('the page can be installed: its manifest and the icons our code painted', async () => {
    const manifest = await gp.eval("fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())");
    assert.equal(manifest.name, 'Orblify3D');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    const sizes = await gp.eval(`Promise.all(${JSON.stringify(manifest.icons)}.map(async (icon) => {
      const blob = await (await fetch(icon.src)).blob();
      const bitmap = await createImageBitmap(blob);
      return { declared: icon.sizes, got: bitmap.width + 'x' + bitmap.height, type: blob.type, purpose: icon.purpose };
    }))`);
    for (const icon of sizes) {
      assert.equal(icon.got, icon.declared);
      assert.equal(icon.type, 'image/png');
    }
    assert.ok(sizes.some((i) => i.purpose === 'maskable') && sizes.some((i) => i.got === '512x512' && i.purpose === 'any'));
    assert.ok(await gp.eval("navigator.serviceWorker.ready.then((r) => !!r.active)"), 'a service worker runs');
  });

  test('after the first visit the page loads with no network', async () => {
    await gp.waitFor("navigator.serviceWorker.ready.then(() => caches.keys()).then((keys) => Promise.all(keys.map((k) => caches.open(k).then((c) => c.keys())))).then((lists) => lists.flat().some((r) => r.url.endsWith('.wasm')))",
      { what: 'the page in the offline cache' });
    await gp.context.setOffline(true);
    try {
      await gp.reload();
      const state = await gp.waitForState((s) => s.scene === 'StartMenu' && s.ui.button_Start?.interactable, { what: 'the start menu offline' });
      assert.equal(JSON.parse(state.bestScoreFile).BestScore, best, 'and the stored data is there too');
    } finally {
      await gp.context.setOffline(false);
    }
  });

  test('quit shows the goodbye screen, whose button starts the game again', async () => {
    await gp.waitForState((s) => s.ui.button_Quit?.interactable, { what: 'the quit button' });
    await gp.tapNamed('button_Quit');
    // Every so often the menu asks for a rating first; "just quit" goes on.
    await sleep(600);
    const asked = await gp.state();
    if (asked.ui && asked.ui.Rate_Menu_Quit?.active) {
      await sleep(400);
      await gp.tapNamed('button_No_Quit');
    }
    await gp.waitFor("!document.getElementById('orb-thanks').hidden", { timeout: 5000, what: 'the goodbye screen' });
    assert.equal(await gp.eval("document.querySelector('#orb-thanks .title').textContent"), 'Thanks for playing');
    await gp.screenshot(path.join(shotsDir, 'thanks-390x844.png'));
    const button = await gp.eval("(() => { const r = document.getElementById('orb-again').getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()");
    const navigated = gp.page.waitForNavigation();
    await gp.tapAt(button);
    await navigated;
    await gp.waitForMenu();
    await gp.waitForState((s) => s.scene === 'StartMenu', { what: 'the game started again' });
  });

  test('nothing went to the console as an error', () => {
    assert.deepEqual(gp.consoleErrors, []);
  });
});

describe('the page on a desktop (1280x720, mouse)', () => {
  test('menu, play and end screen in landscape, played with the mouse', async () => {
    const gp = await GamePage.open(browser, { width: 1280, height: 720, scale: 1, touch: false });
    try {
      await gp.goto(server.url);
      await gp.waitForState((s) => s.scene === 'StartMenu' && s.ui.button_Start?.interactable, { what: 'the start menu' });
      const facts = await canvasFacts(gp);
      assert.deepEqual([facts.width, facts.height], [1280, 720]);
      await gp.screenshot(path.join(shotsDir, 'menu-1280x720.png'));
      const { end } = await playToTheEnd(gp, '1280x720', 'mouse');
      assert.ok(JSON.parse(end.bestScoreFile).BestScore > 0);
      const audio = await gp.eval('window.orbPage.audio');
      assert.equal(audio.state, 'running');
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});

describe('what a phone\'s browser may offer', () => {
  test('a browser with a share sheet gets the message there, with no clipboard and no toast', async () => {
    const gp = await GamePage.open(browser, {
      init: () => {
        window.sharedByPage = [];
        navigator.share = (data) => { window.sharedByPage.push(data); return Promise.resolve(); };
        navigator.clipboard.writeText = () => { window.copiedByPage = true; return Promise.resolve(); };
      },
    });
    try {
      await toTheEndScreen(gp, `${server.url}?scene=MainGame&mode=3d`);
      await gp.tapNamed('button_Endmenu_Share');
      const state = await gp.waitForState((s) => s.shared.length > 0, { timeout: 5000, what: 'the share' });
      const sheet = await gp.eval('window.sharedByPage');
      assert.equal(sheet.length, 1);
      assert.equal(sheet[0].title, state.shared[0].subject);
      assert.equal(sheet[0].text, state.shared[0].text);
      assert.equal(await gp.eval('window.copiedByPage === true'), false, 'nothing copied');
      assert.ok(!gp.log.some((l) => l.includes('clipboard')));
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});

describe('the phone\'s buzz', () => {
  test('a browser that can buzz gets a short buzz on merges and a longer one at the end of the game', async () => {
    const gp = await GamePage.open(browser, {
      init: () => {
        window.buzzes = [];
        navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
        // Touches sent through the test's protocol do not count as the player's activation.
        Object.defineProperty(navigator, 'userActivation', { value: { hasBeenActive: true, isActive: true } });
      },
    });
    try {
      await gp.page.goto(`${server.url}?scene=MainGame&mode=3d`);
      await gp.waitForState((s) => s.scene === 'MainGame' && s.ui.button_Setting?.interactable, { what: 'the play scene' });
      await fillToTheTop(gp);
      await gp.waitForState((s) => s.ui.no_Thanks_Text?.active, { what: 'the revive offer' });
      await sleep(300);
      const buzzes = await gp.eval('window.buzzes');
      assert.equal(buzzes.filter((ms) => ms === 250).length, 1, JSON.stringify(buzzes));
      assert.ok(buzzes.every((ms) => ms === 12 || ms === 250), JSON.stringify(buzzes));
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});

describe('what the browser may refuse', () => {
  test('storage refused: the game plays with its data in memory and says so once', async () => {
    const gp = await GamePage.open(browser, {
      init: () => {
        IDBFactory.prototype.open = function() { throw new DOMException('The user denied storage.', 'SecurityError'); };
      },
    });
    try {
      await gp.page.goto(`${server.url}?echo`);
      await gp.waitForMenu();
      await gp.waitForState((s) => s.ui.button_Start?.interactable, { what: 'the start menu' });
      await gp.tapNamed('button_Start');
      await gp.waitForState((s) => s.scene === 'MainGame' && waitingItem(s), { what: 'the play scene' });
      const refusals = gp.log.filter((l) => l.startsWith('storage: the browser refused'));
      assert.equal(refusals.length, 1, gp.log.filter((l) => l.startsWith('storage')).join('\n'));
      // ?echo copies the log to the console as well.
      assert.equal(gp.consoleLines.filter((l) => l.startsWith('storage: the browser refused')).length, 1);
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });

  const missing = [
    { what: 'WebAssembly', init: () => { delete window.WebAssembly; }, says: /WebAssembly/ },
    { what: 'WebGL', init: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
        return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
      };
    }, says: /WebGL/ },
  ];
  for (const { what, init, says } of missing) {
    test(`without ${what} the page says so instead of failing silently`, async () => {
      const gp = await GamePage.open(browser, { init });
      try {
        await gp.page.goto(server.url);
        await gp.waitFor("!document.getElementById('orb-problem').hidden", { timeout: 10000, what: 'the message' });
        const text = await gp.eval("document.getElementById('orb-problem-text').textContent");
        assert.match(text, says);
        assert.equal(await gp.eval("document.getElementById('orb-loading').hidden"), true);
        await sleep(500);
        assert.equal(await gp.eval("performance.getEntriesByName('orb-first-menu-frame').length"), 0, 'the game does not start');
      } finally {
        await gp.close();
      }
    });
  }
});
