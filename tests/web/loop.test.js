// The browser's main loop: the game advances in fixed 1/60 s steps by real time, whatever the
// display's rate; a hidden page stands still and comes back without a burst of catch-up steps;
// --speed plays several steps per real one.
//   node --test loop.test.js        (PAGE_DIR=build-web by default)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { repo, serveThePage, GamePage } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const served = serveThePage(pageDir, { before, after });

/** Game steps, the page's clock and the loop's own clock (frame times in ms), read in one go. */
async function clock(gp) {
  return gp.eval(`({ now: performance.now(), frame: window.orbPage.state().frame,
    loop: JSON.parse(Module.ccall('orb_loop_clock', 'string', [], [])) })`);
}

/**
 * Steps per second of real time over `ms`, by the frame times the loop was given, not counting
 * the time it cut off in stalls (a loaded machine draws so few frames that a few steps a frame
 * cannot catch up) nor what waits for the next step; and the share of the time so cut.
 */
async function stepRate(gp, ms) {
  const a = await clock(gp);
  await sleep(ms);
  const b = await clock(gp);
  const counted = b.loop.frameMs - a.loop.frameMs;
  const dropped = b.loop.droppedMs - a.loop.droppedMs;
  const played = counted - dropped - (b.loop.pendingMs - a.loop.pendingMs);
  assert.ok(counted > (b.now - a.now) / 2, `the loop saw ${counted.toFixed(0)} ms of ${(b.now - a.now).toFixed(0)} ms go by`);
  return { rate: ((b.frame - a.frame) * 1000) / played, dropped: dropped / counted };
}

/** Checks that the loop played `perSecond` steps a second of the real time it counted. */
function assertRate({ rate, dropped }, perSecond) {
  const said = `steps per second: ${rate.toFixed(1)}, ${(dropped * 100).toFixed(0)}% of the time cut off in stalls`;
  assert.ok(rate > perSecond * 0.97 && rate < perSecond * 1.03, said);
  // Stalls cut time only when a frame takes longer than a few steps: a loop that cuts most of
  // its time keeps no real time at all, however loaded the machine.
  assert.ok(dropped < 0.5, said);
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
    const gp = await GamePage.open(served.browser, { width: 390, height: 844, scale: 1 });
    try {
      await gp.goto(served.server.url);
      await sleep(500);
      assertRate(await stepRate(gp, 3000), 60);
    } finally {
      await gp.close();
    }
  });

  test('a hidden page stands still and comes back without catching up', async () => {
    const gp = await GamePage.open(served.browser, { width: 390, height: 844, scale: 1 });
    try {
      await gp.goto(served.server.url);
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
    const gp = await GamePage.open(served.browser, { width: 390, height: 844, scale: 1 });
    try {
      await gp.goto(`${served.server.url}?speed=4`);
      await sleep(500);
      assertRate(await stepRate(gp, 2000), 4 * 60);
    } finally {
      await gp.close();
    }
  });
});
