// The page's sound on its way to the speaker: an audio worklet plays the mix that the main
// thread makes ahead (or, in a browser without worklets, a script processor), so a long frame
// leaves no gap as long as the queue's lead holds out, and the page counts the gaps it had.
// What the browser really plays is read from an analyser put beside the speaker by a script
// that runs before the page's own.
//   node --test sound.test.js        (PAGE_DIR=build-web by default)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { repo, GamePage, waitingItem, setHidden, serveThePage, startMenuReady } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const served = serveThePage(pageDir, { before, after });

// Everything that connects to a context's speaker also feeds an analyser, without changing
// what plays; `noWorklet` takes the worklets away, as an older browser (or a page not served
// securely) has none; `rate` makes every context run at that sample rate, as a phone's does.
const listening = ({ noWorklet = false, rate = 0 } = {}) => `(() => {
  if (${noWorklet}) { delete window.AudioWorkletNode; delete window.AudioWorklet; }
  if (${rate}) {
    const Real = window.AudioContext;
    window.AudioContext = function (options) { return new Real({ ...options, sampleRate: ${rate} }); };
    window.AudioContext.prototype = Real.prototype;
  }
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const ctx = this.context;
      if (!ctx.orbTap) { ctx.orbTap = ctx.createAnalyser(); ctx.orbTap.fftSize = 2048; window.orbTap = ctx.orbTap; }
      connect.call(this, ctx.orbTap);
    }
    return result;
  };
})()`;

// The loudest sample the speaker got in the analyser's last 2048 frames.
const loudness = (gp) => gp.eval(`(() => {
  if (!window.orbTap) return 0;
  const samples = new Float32Array(window.orbTap.fftSize);
  window.orbTap.getFloatTimeDomainData(samples);
  return samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
})()`);

async function heard(gp, what) {
  for (let end = Date.now() + 5000; Date.now() < end; await sleep(100)) if ((await loudness(gp)) > 1e-3) return;
  throw new Error(`the speaker got nothing ${what}`);
}

const record = (gp) => gp.eval('(({ changes, ...rest }) => rest)(window.orbPage.audio)');
// A window of the page's sound figures: its underruns since `window.start`, and how long the
// main thread was away at most meanwhile.
const soundWindow = {
  start: (gp) => gp.eval('(a => { a.longestAwayMs = 0; return a.underruns; })(window.orbPage.audio)'),
  // A gap is allowed only behind a main thread away for about the lead or longer (a loaded
  // machine stalls the page by itself); with none, any gap is the output's fault.
  expectNoGap: async (gp, underrunsBefore, what) => {
    const state = await record(gp);
    const gaps = state.underruns - underrunsBefore;
    assert.ok(gaps === 0 || state.longestAwayMs > state.leadMs - 20,
      `${what}: ${gaps} underruns with the main thread away at most ${state.longestAwayMs} ms: ${JSON.stringify(state)}`);
    return state;
  },
};
const stall = (gp, ms) => gp.eval(`(() => { const t = performance.now(); while (performance.now() - t < ${ms}); })()`);

async function playing(gp) {
  await gp.page.goto(`${served.server.url}?scene=MainGame&mode=3d&seed=1&ads=none`);
  await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s), { what: 'the play scene' });
  assert.equal(await loudness(gp), 0, 'nothing reaches the speaker before a touch');
  const size = await gp.eval('({ w: innerWidth, h: innerHeight })');
  await gp.tapAt({ x: size.w / 2, y: size.h * 0.985 });  // below the box: drops nothing
  await gp.waitFor("window.orbPage.audio.state === 'running'", { timeout: 5000, what: 'the sound to start' });
}

describe('the sound at the start', () => {
  test('the sound device opens after the first frame of the start menu, and the menu is silent', async () => {
    const gp = await GamePage.open(served.browser, { init: listening() });
    try {
      await gp.goto(served.server.url);
      const at = await gp.waitFor(`(() => {
        const mark = (name) => performance.getEntriesByName(name)[0]?.startTime;
        const device = mark('orb-sound-device'), frame = mark('orb-first-menu-frame');
        return device !== undefined && frame !== undefined && { device, frame };
      })()`, { what: 'the sound device' });
      assert.ok(at.device > at.frame, `the device opened at ${at.device} ms, the first menu frame was at ${at.frame} ms`);
      await sleep(1000);
      assert.notEqual((await record(gp)).state, 'running');
      assert.equal(await loudness(gp), 0, 'nothing reaches the speaker before a touch');
    } finally {
      await gp.close();
    }
  });
});

// The loudest sample the speaker got since the last call, sampled every 10 ms in the page.
const peakSince = (gp) => gp.eval(`(() => {
  if (!window.orbPeak) {
    window.orbPeak = { max: 0 };
    const samples = new Float32Array(2048);
    setInterval(() => {
      if (!window.orbTap) return;
      window.orbTap.getFloatTimeDomainData(samples);
      for (const v of samples) window.orbPeak.max = Math.max(window.orbPeak.max, Math.abs(v));
    }, 10);
  }
  const max = window.orbPeak.max;
  window.orbPeak.max = 0;
  return max;
})()`);

describe('the first touch', () => {
  test('the tap that lets the sound be heard plays its own click whole, as loud as a later one', async () => {
    const gp = await GamePage.open(served.browser, { init: listening() });
    try {
      await gp.goto(served.server.url);
      await startMenuReady(gp);
      await sleep(1500);
      await peakSince(gp);
      await gp.tapNamed('button_Start');
      await gp.waitForState((s) => s.scene === 'MainGame' && s.ui.button_Setting?.interactable, { what: 'the play scene' });
      await sleep(600);
      const first = await peakSince(gp);
      await sleep(1000);
      await peakSince(gp);
      await gp.tapNamed('button_Setting');
      await sleep(600);
      const later = await peakSince(gp);
      assert.ok(later > 0.05, `a click after the sound started reaches the speaker: ${later}`);
      assert.ok(first >= 0.8 * later, `the first tap's click peaked at ${first}, a later click at ${later}`);
    } finally {
      await gp.close();
    }
  });
});

describe('the sound through the worklet', () => {
  test('plays after the first touch, with no gap behind a frame shorter than its lead; a longer stall is counted', async () => {
    const gp = await GamePage.open(served.browser, { init: listening() });
    try {
      await playing(gp);
      await heard(gp, 'after the touch');
      let before = await soundWindow.start(gp);
      await sleep(1000);
      const first = await soundWindow.expectNoGap(gp, before, 'steady play');
      assert.equal(first.output, 'worklet');
      assert.ok(first.pieces > 10, `the main thread keeps the queue filled: ${JSON.stringify(first)}`);
      // A frame of most of the lead: the queue still holds.
      before = await soundWindow.start(gp);
      await stall(gp, first.leadMs - 40);
      await sleep(300);
      await soundWindow.expectNoGap(gp, before, `a ${first.leadMs - 40} ms stall`);
      // Three times the lead: the queue runs dry, the page says so, and the sound comes back.
      await stall(gp, 3 * first.leadMs);
      await sleep(300);
      const long = await record(gp);
      assert.ok(long.underruns > 0 && long.missingMs >= first.leadMs, `the gap is counted: ${JSON.stringify(long)}`);
      assert.ok(long.restarts >= 1, 'the main thread starts the queue again');
      await heard(gp, 'after the long stall');
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });

  test('a hidden page sleeps with its queue: no gap is counted meanwhile, and the sound goes on when shown', async () => {
    const gp = await GamePage.open(served.browser, { init: listening() });
    try {
      await playing(gp);
      await heard(gp, 'after the touch');
      const before = await soundWindow.start(gp);
      await setHidden(gp, true);
      await gp.waitFor("window.orbPage.audio.state === 'suspended'", { timeout: 3000, what: 'the sound to sleep' });
      const counts = ({ pieces, underruns, missingMs }) => ({ pieces, underruns, missingMs });
      const hidden = counts(await record(gp));
      await sleep(1500);
      assert.deepEqual(counts(await record(gp)), hidden, 'nothing is made or played while hidden');
      await setHidden(gp, false);
      await gp.waitFor("window.orbPage.audio.state === 'running'", { timeout: 3000, what: 'the sound to wake' });
      await sleep(1000);
      const shown = await soundWindow.expectNoGap(gp, before, 'hidden and shown again');
      assert.ok(shown.pieces > hidden.pieces, 'the queue is filled again');
      await heard(gp, 'after the page was shown again');
    } finally {
      await gp.close();
    }
  });
});

describe('other browsers', () => {
  test('one without worklets plays through a script processor, and a 48 kHz context through either', async () => {
    const cases = [
      { what: 'no worklets', noWorklet: true, rate: 0, output: 'script processor' },
      { what: 'a 48 kHz context', noWorklet: false, rate: 48000, output: 'worklet' },
      { what: 'no worklets, 48 kHz', noWorklet: true, rate: 48000, output: 'script processor' },
    ];
    for (const c of cases) {
      const gp = await GamePage.open(served.browser, { init: listening(c) });
      try {
        await playing(gp);
        await heard(gp, `with ${c.what}`);
        const before = c.output === 'worklet' ? await soundWindow.start(gp) : 0;
        await sleep(1000);
        const state = await record(gp);
        assert.equal(state.output, c.output, c.what);
        assert.equal(await gp.eval('window.orbTap.context.sampleRate'), c.rate || 44100, c.what);
        if (c.output === 'worklet') await soundWindow.expectNoGap(gp, before, c.what);
        // The script processor's buffer is as long as before (2048 frames), in its context's frames.
        else assert.equal(state.periodMs, (2048 / (c.rate || 44100)) * 1000, c.what);
        assert.deepEqual(gp.consoleErrors, [], c.what);
      } finally {
        await gp.close();
      }
    }
  });
});
