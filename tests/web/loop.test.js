// The browser's main loop: the game advances in fixed 1/60 s steps by real time, whatever the
// display's rate; a hidden page stands still and comes back without a burst of catch-up steps;
// --speed plays several steps per real one.
//   node --test loop.test.js        (PAGE_DIR=build-web by default)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { repo, startServer, launchBrowser, GamePage } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server;
let browser;

before(async () => {
  server = await startServer(pageDir);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

/** Game steps and the page's clock, read in one go. */
async function clock(gp) {
  return gp.eval('({ now: performance.now(), frame: window.orbPage.state().frame })');
}

/** Steps per second of the page's clock over `ms`. */
async function stepRate(gp, ms) {
  const a = await clock(gp);
  await sleep(ms);
  const b = await clock(gp);
  return ((b.frame - a.frame) * 1000) / (b.now - a.now);
}

/** Tells the page it is hidden (true) or shown again, as a browser does for a background tab. */
function setHidden(gp, hidden) {
  return gp.eval(`(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
}

describe('the main loop', () => {
  test('the game takes 60 steps for each second of real time', async () => {
    const gp = await GamePage.open(browser, { width: 390, height: 844, scale: 1 });
    try {
      await gp.goto(server.url);
      await sleep(500);
      const rate = await stepRate(gp, 3000);
      // A slow frame on a loaded machine is caught up (up to four steps a frame), so only a stall
      // longer than that loses time.
      assert.ok(rate > 54 && rate < 63, `steps per second: ${rate.toFixed(1)}`);
    } finally {
      await gp.close();
    }
  });

  test('a hidden page stands still and comes back without catching up', async () => {
    const gp = await GamePage.open(browser, { width: 390, height: 844, scale: 1 });
    try {
      await gp.goto(server.url);
      await sleep(300);
      await setHidden(gp, true);
      const hiddenAt = await clock(gp);
      await sleep(1500);
      const shownAt = await clock(gp);
      assert.equal(shownAt.frame, hiddenAt.frame, 'no step while hidden');
      await setHidden(gp, false);
      await sleep(1000);
      const later = await clock(gp);
      const steps = later.frame - shownAt.frame;
      // One second of play, not the 1.5 s that passed while hidden on top of it.
      assert.ok(steps > 40 && steps <= 64, `steps in the second after coming back: ${steps}`);
    } finally {
      await gp.close();
    }
  });

  test('?speed=4 plays four steps for each step of real time', async () => {
    const gp = await GamePage.open(browser, { width: 390, height: 844, scale: 1 });
    try {
      await gp.goto(`${server.url}?speed=4`);
      await sleep(500);
      const rate = await stepRate(gp, 2000);
      assert.ok(rate > 4 * 54 && rate < 4 * 63, `steps per second: ${rate.toFixed(1)}`);
    } finally {
      await gp.close();
    }
  });
});
