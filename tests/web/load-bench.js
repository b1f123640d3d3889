// The page's load over a slow mobile network, in headless Chromium from the local server:
// DevTools network emulation of 1.6 Mbps down, 750 kbps up and a 150 ms round trip, with the
// CPU slowed 4x, on a phone's screen (390x844, pixel ratio 2, touch). Each run opens the page in
// a fresh profile (cold: everything from the network), waits for the service worker to take the
// page, and reloads it (warm: from the worker's cache).
//   node load-bench.js [--page DIR] [--runs N] [--size WxH@RATIO] [--unthrottled]
// Prints per run and as medians: the first drawn start-menu frame cold and warm (budgets 4 s
// and 0.7 s) and the page's start-up milestones on the way, the requests and body bytes the
// server sent for the first visit (page and service worker together), and the loading bar's
// timeline; a JSON summary is the last line.
'use strict';
const path = require('path');
const { repo, startRecordingServer, commandLineOption: option, median, launchBrowser, GamePage } = require('./lib');

const pageDir = path.resolve(repo, option('page', 'build-web'));
const runs = Number(option('runs', 5));
const throttled = !process.argv.includes('--unthrottled');
const [, width, height, scale] = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(option('size', '390x844@2')).map(Number);

const SLOW_NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const CPU_SLOWDOWN = 4;
const BUDGET_COLD_MS = 4000;
const BUDGET_WARM_MS = 700;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Keeps every width the loading bar shows, with its moment on the page's clock.
function recordBar() {
  const samples = [];
  window.__orbBar = samples;
  new MutationObserver(() => {
    const fill = document.getElementById('orb-bar-fill');
    const width = fill && parseFloat(fill.style.width);
    if (fill && !Number.isNaN(width) && (!samples.length || samples[samples.length - 1][1] !== width))
      samples.push([Math.round(performance.now()), width]);
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'], childList: true });
}

async function throttle(gp) {
  if (!throttled) return;
  await gp.cdp.send('Network.enable');
  await gp.cdp.send('Network.emulateNetworkConditions', SLOW_NETWORK);
  await gp.cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
}

async function firstMenuFrame(gp) {
  await gp.waitForMenu(120000);
  return gp.eval("Math.round(performance.getEntriesByName('orb-first-menu-frame')[0].startTime)");
}

/** When the page and the game's downloads started and ended (ms since navigation). */
async function downloadTimes(gp) {
  return gp.eval(`[...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .filter((e) => e.entryType === 'navigation' || /index\\.(wasm|js|data)$/.test(e.name))
    .map((e) => ({ name: e.entryType === 'navigation' ? 'page' : e.name.replace(/.*\\//, ''),
      start: Math.round(e.startTime), end: Math.round(e.responseEnd) }))`);
}

/** The page's start-up milestones (ms since navigation). */
async function marks(gp) {
  return gp.eval(`Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('orb-'))
    .map((m) => [m.name.slice(4), Math.round(m.startTime)]))`);
}

/** Waits until the server has answered nothing for `quietMs`. */
async function serverQuiet(requests, quietMs = 1500) {
  let count = -1;
  let since = Date.now();
  for (;;) {
    if (requests.length !== count) {
      count = requests.length;
      since = Date.now();
    } else if (Date.now() - since >= quietMs) {
      return;
    }
    await sleep(100);
  }
}

/** What the bar showed: when it first moved, passed half, and its longest standstill before 100%. */
function barFigures(samples, downloadsEnd) {
  if (!samples.length) return { moves: 0 };
  const moving = samples.filter(([, w]) => w > 0);
  let stall = 0;
  let stallAt = 0;
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i - 1][1] >= 100) break;
    const gap = samples[i][0] - samples[i - 1][0];
    if (gap > stall) {
      stall = gap;
      stallAt = samples[i - 1][1];
    }
  }
  const atDownloadsEnd = samples.filter(([t]) => t <= downloadsEnd).pop();
  return {
    moves: samples.length,
    firstMoveMs: moving.length ? moving[0][0] : null,
    halfMs: (samples.find(([, w]) => w >= 50) || [null])[0],
    longestStandstillMs: stall,
    standstillAtPercent: stallAt,
    percentWhenDownloadsEnded: atDownloadsEnd ? atDownloadsEnd[1] : 0,
  };
}

async function oneRun(browser, server, run) {
  const gp = await GamePage.open(browser, { width, height, scale, touch: true, init: recordBar });
  const from = server.requests.length;
  try {
    await throttle(gp);
    await gp.page.goto(server.url, { timeout: 120000 });
    const cold = await firstMenuFrame(gp);
    const timing = await downloadTimes(gp);
    const bar = await gp.eval('window.__orbBar');
    const coldMarks = await marks(gp);
    await gp.waitFor('navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)', { timeout: 120000, what: 'the service worker' });
    await serverQuiet(server.requests);
    const firstVisit = server.requests.slice(from);
    const reloadFrom = server.requests.length;
    await gp.page.reload({ timeout: 120000 });
    const warm = await firstMenuFrame(gp);
    const warmMarks = await marks(gp);
    const warmTiming = await downloadTimes(gp);
    await sleep(500);
    const warmRequests = server.requests.slice(reloadFrom);
    const downloadsEnd = Math.max(0, ...timing.map((t) => t.end));
    const result = {
      cold, warm, coldMarks, warmMarks, timing, warmTiming, bar: barFigures(bar, downloadsEnd),
      requests: firstVisit.length,
      bytes: firstVisit.reduce((a, r) => a + r.bytes, 0),
      byPath: firstVisit.map((r) => `${r.path} ${r.encoding} ${r.bytes}`),
      warmRequests: warmRequests.map((r) => `${r.path} ${r.status} ${r.bytes}`),
    };
    console.log(`run ${run}: cold ${cold} ms, warm ${warm} ms; first visit ${result.requests} requests, ` +
      `${(result.bytes / 1e6).toFixed(3)} MB; downloads ended at ${downloadsEnd} ms; bar ${JSON.stringify(result.bar)}`);
    console.log(`  milestones cold ${JSON.stringify(coldMarks)}, warm ${JSON.stringify(warmMarks)}`);
    console.log(`  downloads cold ${JSON.stringify(timing)}, warm ${JSON.stringify(warmTiming)}`);
    return result;
  } finally {
    await gp.close();
  }
}

(async () => {
  const server = await startRecordingServer(pageDir);
  const browser = await launchBrowser();
  const results = [];
  try {
    for (let run = 1; run <= runs; ++run) results.push(await oneRun(browser, server, run));
  } finally {
    await browser.close();
    server.stop();
  }
  const cold = results.map((r) => r.cold);
  const warm = results.map((r) => r.warm);
  const last = results[results.length - 1];
  console.log(`network: ${throttled ? `${SLOW_NETWORK.downloadThroughput * 8 / 1e6} Mbps down, ${SLOW_NETWORK.uploadThroughput * 8 / 1e3} kbps up, ` +
    `${SLOW_NETWORK.latency} ms round trip, CPU ${CPU_SLOWDOWN}x slower` : 'not throttled'}; screen ${width}x${height} at pixel ratio ${scale}`);
  console.log(`first visit on the wire: ${last.requests} requests, ${last.bytes} bytes of bodies:`);
  for (const line of last.byPath) console.log(`  ${line}`);
  console.log(`warm reload asked the server for: ${last.warmRequests.join(', ') || 'nothing'}`);
  // Each milestone's median over the runs, in the order the page reaches them.
  const timeline = (key) => {
    const names = [...new Set(results.flatMap((r) => Object.keys(r[key])))];
    return Object.fromEntries(names.map((name) => [name, median(results.map((r) => r[key][name]).filter((v) => v !== undefined))])
      .sort((a, b) => a[1] - b[1]));
  };
  const coldTimeline = timeline('coldMarks');
  const warmTimeline = timeline('warmMarks');
  const show = (t) => Object.entries(t).map(([name, ms]) => `${name} ${ms}`).join(', ');
  console.log(`milestones, median of the runs (ms since navigation): cold ${show(coldTimeline)}`);
  console.log(`  warm ${show(warmTimeline)}`);
  const verdict = (value, budget) => (value <= budget ? 'within' : 'MISSES');
  console.log(`first start-menu frame, cold: median ${median(cold)} ms of ${cold.join(', ')}, ` +
    `${verdict(median(cold), BUDGET_COLD_MS)} its budget of ${BUDGET_COLD_MS}`);
  console.log(`first start-menu frame, warm: median ${median(warm)} ms of ${warm.join(', ')}, ` +
    `${verdict(median(warm), BUDGET_WARM_MS)} its budget of ${BUDGET_WARM_MS}`);
  if (throttled && (median(cold) > BUDGET_COLD_MS || median(warm) > BUDGET_WARM_MS)) process.exitCode = 1;
  console.log(JSON.stringify({
    throttled, coldMs: { median: median(cold), runs: cold }, warmMs: { median: median(warm), runs: warm },
    milestones: { cold: coldTimeline, warm: warmTimeline },
    firstVisit: { requests: last.requests, bytes: last.bytes, byPath: last.byPath }, bar: results.map((r) => r.bar),
    timing: last.timing,
  }));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
