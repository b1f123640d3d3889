// The page's budgets, measured in headless Chromium from the local server:
//   first drawn start-menu frame after navigation (cold: a fresh profile; warm: a reload with
//   the service worker), the wasm side of a frame and the frame rate in the play scene with 60
//   orbs in 3D at 540x960, the same during autoplay, and the wasm heap over autoplay games;
//   `phone`: the 3D play scene with 61 orbs (60 filled in beside the waiting one) at phone sizes
//   under CPU throttling (the stand-in for a slower phone), with the sound's gaps and the
//   draw calls per frame, and what a frame costs when nothing moves (pause menu, end screen,
//   start menu at rest), each against its budget.
//   node bench.js [--page DIR] [--runs N] [--seconds S] [--games N] [--speed N] [--only NAME,...]
//   node bench.js --only phone   (the phone figures alone, about two minutes)
// Prints one line per figure and a JSON summary as its last line.
'use strict';
const path = require('path');
const { repo, startServer, launchBrowser, GamePage, waitingItem } = require('./lib');
const phone = require('./bench-phone');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
}
const pageDir = path.resolve(repo, option('page', 'build-web'));
const runs = Number(option('runs', 7));
const seconds = Number(option('seconds', 10));
const games = Number(option('games', 20));
const speed = option('speed', '20');  // the heap's bot games: N steps per shown frame
const only = option('only', 'first-frame,play60,autoplay,heap,phone').split(',');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? (v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : NaN;
};
const round = (x, digits = 2) => Number(x.toFixed(digits));
const summary = {};

async function marks(gp) {
  return gp.eval(`Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('orb-'))
    .map((m) => [m.name, Math.round(m.startTime)]))`);
}

async function firstFrame(browser, server) {
  const cold = [];
  const warm = [];
  let lastMarks = null;
  for (let i = 0; i < runs; ++i) {
    const gp = await GamePage.open(browser, { width: 540, height: 960, scale: 1, touch: true });
    try {
      await gp.goto(server.url);
      const m = await marks(gp);
      cold.push(m['orb-first-menu-frame']);
      lastMarks = m;
      await gp.waitFor('navigator.serviceWorker.controller || navigator.serviceWorker.ready.then(() => true)');
      await sleep(300);
      await gp.reload();
      warm.push((await marks(gp))['orb-first-menu-frame']);
    } finally {
      await gp.close();
    }
  }
  summary.firstFrameColdMs = { median: median(cold), runs: cold, marks: lastMarks };
  summary.firstFrameWarmMs = { median: median(warm), runs: warm };
  console.log(`first start-menu frame, cold: median ${median(cold)} ms of ${cold.join(', ')} (budget 800)`);
  console.log(`first start-menu frame, warm (service worker): median ${median(warm)} ms of ${warm.join(', ')}`);
  console.log(`  timeline of the last cold run: ${JSON.stringify(lastMarks)}`);
}

/** Frames whose end fell within the last `s` seconds: wasm median, p95, frames per second. */
async function frameFigures(gp, s) {
  const before = await gp.eval('window.orbPage.frameStats(1)');
  const start = before.endedAt[0] ?? 0;
  await sleep(s * 1000);
  const stats = await gp.eval('window.orbPage.frameStats()');
  const at = stats.endedAt;
  const picked = [];
  for (let i = 0; i < at.length; ++i) if (at[i] > start) picked.push(i);
  const wasm = picked.map((i) => stats.wasmMs[i]);
  const span = (at[picked[picked.length - 1]] - at[picked[0]]) / 1000;
  const perSecond = [];
  for (let t = at[picked[0]]; t + 1000 <= at[picked[picked.length - 1]]; t += 1000)
    perSecond.push(picked.filter((i) => at[i] > t && at[i] <= t + 1000).length);
  const sorted = [...wasm].sort((a, b) => a - b);
  return {
    frames: picked.length,
    wasmMedianMs: round(median(wasm), 3),
    wasmP95Ms: round(sorted[Math.floor(sorted.length * 0.95)] ?? NaN, 3),
    fpsMean: round((picked.length - 1) / span, 1),
    fpsMedian: median(perSecond),
  };
}

async function play60(browser, server) {
  const gp = await GamePage.open(browser, { width: 540, height: 960, scale: 1, touch: true });
  try {
    await gp.page.goto(`${server.url}?scene=MainGame&mode=3d&seed=1`);
    await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s), { what: 'the play scene' });
    const items = await gp.fillBox(60);
    await sleep(3000);  // the pile settles and the art is painted
    const figures = await frameFigures(gp, seconds);
    const state = await gp.state();
    summary.play60 = { ...figures, items, itemsAfter: state.items.length };
    console.log(`play scene, 60 orbs in 3D, 540x960, ${seconds} s: wasm per frame median ${figures.wasmMedianMs} ms ` +
      `(p95 ${figures.wasmP95Ms}; budget 1.5), ${figures.fpsMedian} fps median per second (mean ${figures.fpsMean}; budget 60), ` +
      `${state.items.length} orbs on the board`);
  } finally {
    await gp.close();
  }
}

async function autoplay(browser, server) {
  const gp = await GamePage.open(browser, { width: 540, height: 960, scale: 1, touch: true });
  try {
    await gp.page.goto(`${server.url}?autoplay&mode=3d&seed=1`);
    await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY', { what: 'the bot to play' });
    await sleep(3000);
    const figures = await frameFigures(gp, seconds);
    const state = await gp.state();
    summary.autoplay = { ...figures, items: state.items.length };
    console.log(`autoplay in 3D, 540x960, ${seconds} s: wasm per frame median ${figures.wasmMedianMs} ms (p95 ${figures.wasmP95Ms}), ` +
      `${figures.fpsMedian} fps median per second (mean ${figures.fpsMean}), ${state.items.length} orbs`);
  } finally {
    await gp.close();
  }
}

async function heap(browser, server) {
  const gp = await GamePage.open(browser, { width: 540, height: 960, scale: 1, touch: true });
  const samples = [];
  let resolveDone;
  const done = new Promise((r) => { resolveDone = r; });
  // The bot prints one line per finished game; the heap is read right after each.
  gp.page.on('console', async (m) => {
    const match = /^game (\d+) score (\d+)/.exec(m.text());
    if (!match) return;
    const h = await gp.eval('window.orbPage.heap()').catch(() => null);
    if (!h) return;
    samples.push({ game: Number(match[1]), score: Number(match[2]), ...h });
    console.log(`  game ${match[1]} score ${match[2]}: heap in use ${(h.used / 1e6).toFixed(2)} MB, break ${(h.top / 1e6).toFixed(2)} MB, memory ${(h.memory / 1e6).toFixed(1)} MB`);
    if (samples.length >= games) resolveDone();
  });
  try {
    const extra = speed ? `&speed=${speed}` : '';
    // One game more than measured: after the last one the run ends and the game is closed.
    await gp.page.goto(`${server.url}?autoplay&games=${games + 1}&mode=3d&seed=1${extra}`);
    await gp.waitForMenu(60000);
    const start = await gp.eval('window.orbPage.heap()');
    await done;
    const first = samples.slice(0, Math.min(5, samples.length));
    const last = samples.slice(-Math.min(5, samples.length));
    const mean = (list, key) => list.reduce((a, s) => a + s[key], 0) / list.length;
    const growth = mean(last, 'used') / mean(first, 'used');
    summary.heap = { games: samples.length, start, samples, usedGrowthLast5OverFirst5: round(growth, 4),
      memoryFirst: samples[0].memory, memoryLast: samples[samples.length - 1].memory };
    console.log(`heap over ${samples.length} autoplay games: in use, last 5 / first 5 = ${growth.toFixed(4)}; ` +
      `memory ${(samples[0].memory / 1e6).toFixed(1)} -> ${(samples[samples.length - 1].memory / 1e6).toFixed(1)} MB`);
  } finally {
    await gp.close();
  }
}

(async () => {
  const server = await startServer(pageDir);
  const browser = await launchBrowser();
  try {
    if (only.includes('first-frame')) await firstFrame(browser, server);
    if (only.includes('play60')) await play60(browser, server);
    if (only.includes('autoplay')) await autoplay(browser, server);
    if (only.includes('heap')) await heap(browser, server);
    if (only.includes('phone')) summary.phone = await phone.run(browser, server, { seconds });
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(JSON.stringify(summary));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
