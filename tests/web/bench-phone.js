// The page on a phone: the 3D play scene with 61 orbs (60 filled in by the page's benchmark hook,
// levels that never merge, in rows that fall into the box and settle, plus the orb waiting at
// the drop point) under CDP CPU throttling, the stand-in for a slower phone (1x this machine, 4x
// a mid-range phone, 6x a low-end one). Reads the page's own frame counters (wasm work per
// frame, when each frame ended), the sound's late figure (the render quanta the page's sound
// worklet had no samples for; with a script processor, the callbacks later than two periods,
// timed by a script put in before the page's own) and the WebGL draw calls (counted by that
// script); then what a frame costs when nothing moves, and what the throttling adds to a frame
// of constant work. Used by bench.js (`--only phone`).
'use strict';
const { waitingItem } = require('./lib');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const round = (x, digits = 2) => (Number.isFinite(x) ? Number(x.toFixed(digits)) : null);
const percentile = (sorted, p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : NaN);
const mean = (v) => v.reduce((a, b) => a + b, 0) / v.length;

// Runs in the page before its scripts: times every sound callback (the page's script processor)
// and counts draw calls, without changing what either does.
const counters = () => {
  const rec = window.__orbBench = { audio: [], periodMs: 0, draws: 0 };
  const base = window.BaseAudioContext || window.AudioContext;
  if (base && base.prototype.createScriptProcessor) {
    const make = base.prototype.createScriptProcessor;
    base.prototype.createScriptProcessor = function (...args) {
      const node = make.apply(this, args);
      rec.periodMs = (node.bufferSize / this.sampleRate) * 1000;
      node.addEventListener('audioprocess', () => {
        rec.audio.push(performance.now());
        if (rec.audio.length > 4000) rec.audio.splice(0, 2000);
      });
      return node;
    };
  }
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!gl) continue;
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
      const draw = gl.prototype[name];
      if (!draw) continue;
      gl.prototype[name] = function (...args) { rec.draws++; return draw.apply(this, args); };
    }
  }
};

async function throttle(gp, rate) {
  await gp.cdp.send('Emulation.setCPUThrottlingRate', { rate });
}

// The page's main thread's CPU time, in seconds: unlike the page's own wall-clock figures it is
// the same on a machine busy with other work (and CPU throttling does not stretch it).
async function threadTime(gp) {
  await gp.cdp.send('Performance.enable');
  const { metrics } = await gp.cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'ThreadTime').value;
}

// Where a frame's wasm time went: the physics steps (fixed updates, the step, the contact calls)
// against the rest (updates, the draw), over all frames and over the slowest 1% (the p99's
// frames), with how many of those ran more than one game step or physics step (a page that fell
// behind catches up in the next frame).
function frameSplit(frames) {
  const of = (list) => {
    const physics = list.map((f) => f.physics).sort((a, b) => a - b);
    const rest = list.map((f) => f.wasm - f.physics).sort((a, b) => a - b);
    return {
      frames: list.length,
      physicsMeanMs: round(mean(physics), 3),
      physicsP99Ms: round(percentile(physics, 0.99), 3),
      restMeanMs: round(mean(rest), 3),
      restP99Ms: round(percentile(rest, 0.99), 3),
      severalGameSteps: list.filter((f) => f.gameSteps > 1).length,
      severalPhysicsSteps: list.filter((f) => f.physicsSteps > 1).length,
      noPhysicsStep: list.filter((f) => f.physicsSteps === 0).length,
    };
  };
  const slowest = [...frames].sort((a, b) => b.wasm - a.wasm).slice(0, Math.max(1, Math.ceil(frames.length / 100)));
  return { all: of(frames), slowest: of(slowest) };
}

// A pile that has fallen asleep costs a physics step almost nothing, so a window's figures
// depend on how much of it the pile spent awake: the frames whose last step had an awake 3D
// body, and the wasm time over those alone. A page that does not report it gives null.
function awakeFigures(picked, stats) {
  if (!stats.awakeBodies3d) return null;
  const awake = picked.filter((i) => stats.awakeBodies3d[i] > 0).map((i) => stats.wasmMs[i]).sort((a, b) => a - b);
  return { frames: awake.length, of: picked.length, wasmMeanMs: awake.length ? round(mean(awake), 3) : null,
    wasmP99Ms: awake.length ? round(percentile(awake, 0.99), 3) : null };
}

/** The frames that ended in the next `seconds`, the sound callbacks and draws meanwhile. */
async function measure(gp, seconds) {
  const cpuBefore = await threadTime(gp);
  const sound = `(a => a ? { output: a.output, underruns: a.underruns, missingMs: a.missingMs, queuedMinMs: a.queuedMinMs,
    leadMs: a.leadMs, longestAwayMs: a.longestAwayMs } : {})(window.orbPage.audio)`;
  const before = await gp.eval(`(() => {
    const a = window.orbPage.audio;
    if (a) { a.queuedMinMs = null; a.longestAwayMs = 0; }  // the low point and the longest absence of this window only
    return { end: (window.orbPage.frameStats(1).endedAt[0] ?? 0), draws: window.__orbBench.draws, now: performance.now(), sound: ${sound} };
  })()`);
  await sleep(seconds * 1000);
  const stats = await gp.eval('window.orbPage.frameStats()');
  const cpu = (await threadTime(gp)) - cpuBefore;
  const after = await gp.eval(`({ draws: window.__orbBench.draws, audio: window.__orbBench.audio, periodMs: window.__orbBench.periodMs,
    now: performance.now(), sound: ${sound} })`);
  const picked = [];
  for (let i = 0; i < stats.endedAt.length; ++i) if (stats.endedAt[i] > before.end) picked.push(i);
  const wasm = picked.map((i) => stats.wasmMs[i]);
  const sorted = [...wasm].sort((a, b) => a - b);
  const split = frameSplit(picked.map((i) => ({ wasm: stats.wasmMs[i], physics: stats.physicsMs[i],
    gameSteps: stats.gameSteps[i], physicsSteps: stats.physicsSteps[i] })));
  const awake = awakeFigures(picked, stats);
  const intervals = [];
  for (let k = 1; k < picked.length; ++k) intervals.push(stats.endedAt[picked[k]] - stats.endedAt[picked[k - 1]]);
  intervals.sort((a, b) => a - b);
  const span = (after.now - before.now) / 1000;
  const callbacks = after.audio.filter((t) => t > before.now);
  const gaps = [];
  for (let k = 1; k < callbacks.length; ++k) gaps.push(callbacks[k] - callbacks[k - 1]);
  gaps.sort((a, b) => a - b);
  return {
    frames: picked.length,
    wasmMeanMs: round(mean(wasm), 3),
    wasmP95Ms: round(percentile(sorted, 0.95), 3),
    wasmP99Ms: round(percentile(sorted, 0.99), 3),
    intervalP99Ms: round(percentile(intervals, 0.99), 1),
    fps: round(picked.length / span, 1),
    drawsPerFrame: round((after.draws - before.draws) / Math.max(1, picked.length), 1),
    mainThreadCpuPerFrameMs: round((cpu * 1000) / Math.max(1, picked.length), 3),
    split,
    awake,
    audio: soundFigures(before.sound, after.sound, { periodMs: after.periodMs, callbacks, gaps }),
  };
}

// The sound's figures in the form the page plays it. A worklet plays from a queue the main
// thread fills ahead: it is late when the queue runs dry, counted in render quanta (128 frames)
// that lacked samples. A script processor asks the main thread for each buffer: it is late when
// a callback comes more than two periods after the one before. `late` is either count.
function soundFigures(before, after, { periodMs, callbacks, gaps }) {
  if (after.output === 'worklet') {
    const late = after.underruns - (before.output === 'worklet' ? before.underruns : 0);
    return { output: 'worklet', leadMs: round(after.leadMs, 1), late, underruns: late,
      missingMs: round(after.missingMs - (before.missingMs || 0), 1), queueLowMs: round(after.queuedMinMs, 1),
      awayMaxMs: round(after.longestAwayMs, 1) };
  }
  const late = gaps.filter((g) => g > 2 * periodMs).length;
  return {
    output: 'script processor',
    periodMs: round(periodMs, 1),
    callbacks: callbacks.length,
    gapP99Ms: round(percentile(gaps, 0.99), 1),
    gapMaxMs: round(gaps.length ? gaps[gaps.length - 1] : NaN, 1),
    late,
    lateByTwoPeriods: late,
  };
}

const soundRow = (a) => (a.output === 'worklet'
  ? `sound: worklet, queue lead ${a.leadMs} ms, ${a.underruns} underruns (render quanta the queue had no samples for, ` +
    `${a.missingMs} ms of sound), queue low point ${a.queueLowMs} ms, main thread away at most ${a.awayMaxMs} ms`
  : `sound: script processor, period ${a.periodMs} ms, ${a.callbacks} callbacks, gap p99 ${a.gapP99Ms} (max ${a.gapMaxMs}) ms, ` +
    `${a.lateByTwoPeriods} later than two periods`);

const row = (label, f) => `${label}: wasm per frame mean ${f.wasmMeanMs} / p95 ${f.wasmP95Ms} / p99 ${f.wasmP99Ms} ms, ` +
  `frame interval p99 ${f.intervalP99Ms} ms, ${f.fps} fps, ${f.drawsPerFrame} draw calls per frame, main thread CPU ` +
  `${f.mainThreadCpuPerFrameMs} ms per frame; ${soundRow(f.audio)}\n` + splitRow(f.split) + '\n' + awakeRow(f.awake);

const awakeRow = (a) => (a
  ? `  3D world awake in ${a.frames} of ${a.of} frames` +
    (a.frames ? `; over those, wasm per frame mean ${a.wasmMeanMs} / p99 ${a.wasmP99Ms} ms` : '')
  : '  3D world awake: n/a (the page does not report it)');

const splitRow = ({ all, slowest }) => ['all frames', 'slowest 1%'].map((what, k) => {
  const s = [all, slowest][k];
  return `  ${what} (${s.frames}): physics mean ${s.physicsMeanMs} / p99 ${s.physicsP99Ms} ms, the rest mean ` +
    `${s.restMeanMs} / p99 ${s.restP99Ms} ms; ${s.severalGameSteps} ran more than one game step, ` +
    `${s.severalPhysicsSteps} more than one physics step, ${s.noPhysicsStep} none`;
}).join('\n');

async function openPlay(browser, server, size, query = 'scene=MainGame&mode=3d&seed=1') {
  const { GamePage } = require('./lib');
  const gp = await GamePage.open(browser, { width: size.w, height: size.h, scale: size.dpr, touch: true, init: counters });
  await gp.page.goto(`${server.url}?${query}`);
  return gp;
}

// A tap starts the sound, as a player's first touch does; below the box it drops nothing.
async function startSound(gp, size) {
  await gp.tapAt({ x: size.w * 0.5, y: size.h * 0.985 });
  await gp.waitFor("window.orbPage.audio && window.orbPage.audio.state === 'running'", { timeout: 5000, what: 'the sound' })
    .catch(() => console.log('  (the sound did not start; its figures are empty)'));
}

// Each figure on a page of its own, 60 orbs filled in 3 s before: the pile still settles, the
// hard case. A pile left alone falls asleep a few seconds after the fill, well inside the window,
// while in a game each drop stirs it again: the page's hook wakes every orb four times a second
// so the window measures an awake pile throughout (a page without the hook, built before it,
// measures its pile as it settles; the awake row says how much of the window it was awake).
// `atRest` waits until the pile has come to rest first.
async function playRow(browser, server, size, rate, seconds, { atRest = false } = {}) {
  const gp = await openPlay(browser, server, size);
  try {
    await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s), { what: 'the play scene' });
    await startSound(gp, size);
    await gp.fillBox(60);
    await sleep(3000);  // the art is painted
    if (atRest) await restingPile(gp);
    const keptAwake = !atRest && await keepAwake(gp);
    await throttle(gp, rate);
    await sleep(1000);
    const f = await measure(gp, seconds);
    await throttle(gp, 1);
    const items = (await gp.state()).items.length;
    const label = `${size.w}x${size.h} dpr ${size.dpr} ${rate}x, ${items} orbs` +
      (atRest ? ' at rest' : keptAwake ? ', settling, kept awake' : ', settling');
    console.log(row(label, f));
    return { size: `${size.w}x${size.h}@${size.dpr}`, rate, items, atRest, keptAwake, ...f };
  } finally {
    await gp.close();
  }
}

/** Wakes the pile four times a second from now on; false when the page has no such hook. */
async function keepAwake(gp) {
  return gp.eval(`(() => {
    const wake = () => Module.ccall('orb_bench_wake_box', 'number', [], []);
    try { if (wake() < 0) return false; } catch (e) { return false; }
    setInterval(wake, 250);
    return true;
  })()`);
}

/** Waits until no orb moved for a second (the physics lets a still pile sleep). */
async function restingPile(gp) {
  let last = null;
  for (let i = 0; i < 60; ++i) {
    const items = (await gp.state()).items.map((o) => `${o.x.toFixed(4)},${o.y.toFixed(4)}`).join(' ');
    if (items === last) return;
    last = items;
    await sleep(1000);
  }
}

// What the throttling and the machine add by themselves: a page that spends the same script
// time in every frame (a fixed loop, `workMs` long at 1x) measured as the game's frames are.
// Throttling stretches work by stalling the page's thread, and a stall that falls into a frame
// counts in it, so even constant work has a p99 well above its mean at 6x, more so on a busy
// machine: the game's p99 is to be read against this one, taken in the same minute.
async function constantWorkRow(browser, size, rate, workMs, frames = 600) {
  const context = await browser.newContext({ viewport: { width: size.w, height: size.h }, deviceScaleFactor: size.dpr });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.setContent('<html><body></body></html>');
    const iterations = await page.evaluate((ms) => {
      const spin = (n) => { let x = 0; for (let i = 0; i < n; ++i) x += Math.sqrt(i + (x % 7)); return x; };
      for (let k = 0; k < 20; ++k) window.__spin = spin(2e5);  // compiled before it is timed
      let n = 2e5, took = 0;
      for (; took < 50; n *= 2) { const t = performance.now(); window.__spin = spin(n); took = performance.now() - t; }
      return Math.max(1, Math.round((n / 2) * ms / took));
    }, workMs);
    await throttle({ cdp }, rate);
    const wasm = await page.evaluate(({ iterations, frames }) => new Promise((resolve) => {
      const took = [];
      const frame = () => {
        const t = performance.now();
        let x = 0;
        for (let i = 0; i < iterations; ++i) x += Math.sqrt(i + (x % 7));
        window.__spin = x;
        took.push(performance.now() - t);
        if (took.length < frames) requestAnimationFrame(frame); else resolve(took);
      };
      requestAnimationFrame(frame);
    }), { iterations, frames });
    wasm.sort((a, b) => a - b);
    const f = { workMs: round(workMs, 3), rate, frames: wasm.length, meanMs: round(mean(wasm), 3),
      p95Ms: round(percentile(wasm, 0.95), 3), p99Ms: round(percentile(wasm, 0.99), 3) };
    console.log(`constant work (${f.workMs} ms of script a frame at 1x, ${size.w}x${size.h} dpr ${size.dpr}) at ${rate}x: ` +
      `per frame mean ${f.meanMs} / p95 ${f.p95Ms} / p99 ${f.p99Ms} ms over ${f.frames} frames`);
    return f;
  } finally {
    await context.close();
  }
}

async function idleRows(browser, server, size, seconds, out) {
  const label = (what) => `idle, ${what}, ${size.w}x${size.h} dpr ${size.dpr}`;
  const note = (what, f) => {
    out[what] = f;
    console.log(`${label(what)}: wasm per frame mean ${f.wasmMeanMs} (p95 ${f.wasmP95Ms}) ms over ${f.frames} frames, ` +
      `${f.drawsPerFrame} draw calls per frame, main thread CPU ${f.mainThreadCpuPerFrameMs} ms per frame`);
  };
  let gp = await openPlay(browser, server, size, 'seed=1');
  try {
    await gp.waitForMenu();
    await sleep(3000);  // the menu's box comes to rest
    note('start menu', await measure(gp, seconds));
  } finally {
    await gp.close();
  }
  gp = await openPlay(browser, server, size);
  try {
    await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) && s.ui.button_Setting?.interactable,
      { what: 'the play scene' });
    await gp.fillBox(6);  // a low pile: the death line's warning would pulse over a high one
    await sleep(2000);
    await gp.tapNamed('button_Setting');
    await gp.waitForState((s) => s.timeScale === 0, { what: 'the pause menu' });
    await sleep(1000);
    note('pause menu', await measure(gp, seconds));
    await gp.tapNamed('button_SettingMenu_Continue');
    await gp.waitForState((s) => s.timeScale > 0, { what: 'play again' });
    await gp.fillBox(60, { settled: true });
    await gp.waitForState((s) => s.ui.WatchAds_Menu?.active && s.ui.no_Thanks_Text?.active, { what: 'the revive offer' });
    await sleep(500);
    await gp.tapNamed('no_Thanks_Text');
    await gp.waitForState((s) => s.ui.endMenu?.active, { what: 'the end screen' });
    await sleep(1500);
    note('end screen', await measure(gp, seconds));
  } finally {
    await gp.close();
  }
}

async function run(browser, server, { seconds = 10 } = {}) {
  const rows = [];
  const portrait = { w: 540, h: 960, dpr: 1 }, phone = { w: 390, h: 844, dpr: 2 };
  for (const rate of [1, 6]) rows.push(await playRow(browser, server, portrait, rate, seconds));
  for (const rate of [1, 4, 6]) rows.push(await playRow(browser, server, phone, rate, seconds));
  rows.push(await playRow(browser, server, phone, 6, seconds, { atRest: true }));
  const fastRow = rows.find((r) => r.size === '390x844@2' && r.rate === 1 && !r.atRest);
  const constantWork = await constantWorkRow(browser, phone, 6, fastRow.wasmMeanMs);
  const idle = {};
  await idleRows(browser, server, { w: 390, h: 844, dpr: 2 }, Math.min(seconds, 5), idle);
  const at = (rate) => rows.find((r) => r.size === '390x844@2' && r.rate === rate && !r.atRest);
  const slow = at(6), fast = at(1);
  const budgets = [
    [`6x, 390x844 dpr 2: wasm per frame p99 ${slow.wasmP99Ms} ms`, 'at most 8 ms', slow.wasmP99Ms <= 8],
    [`6x, 390x844 dpr 2: sound late (${slow.audio.output === 'worklet' ? 'render quanta its queue ran dry'
      : 'callbacks later than two periods'}): ${slow.audio.late}`, 'none', slow.audio.late === 0],
    [`1x, 390x844 dpr 2: wasm per frame mean ${fast.wasmMeanMs} ms`, 'under 0.6 ms', fast.wasmMeanMs < 0.6],
    [`1x, 390x844 dpr 2: ${fast.fps} frames per second`, '60', fast.fps >= 59],
  ];
  for (const [what, budget, met] of budgets) console.log(`budget: ${what} (budget ${budget}): ${met ? 'met' : 'NOT met'}`);
  // Not budgets, but where the 6x p99 comes from: the physics' share and the catch-up frames.
  const s = slow.split;
  console.log(`6x, 390x844 dpr 2, where the time goes: physics per frame mean ${s.all.physicsMeanMs} / p99 ` +
    `${s.all.physicsP99Ms} ms, the rest mean ${s.all.restMeanMs} / p99 ${s.all.restP99Ms} ms; ` +
    `${s.all.severalPhysicsSteps} of ${s.all.frames} frames ran more than one physics step ` +
    `(${s.slowest.severalPhysicsSteps} of the slowest ${s.slowest.frames})`);
  console.log(`6x, 390x844 dpr 2, against constant work of the game's 1x mean (${constantWork.workMs} ms): wasm p99 ` +
    `${slow.wasmP99Ms} ms, the constant work's p99 ${constantWork.p99Ms} ms (mean ${constantWork.meanMs})`);
  return { rows, idle, constantWork, budgetsMet: budgets.every((b) => b[2]) };
}

module.exports = { run, counters, measure, playRow, constantWorkRow };
