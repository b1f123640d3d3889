// The player's records in the browser's storage as real life treats them: two tabs of the page
// at once (in both orders, on a secure address and on a plain-http one), a broken stored entry
// and a full quota, each followed by a reload.
//   node --test records.test.js        (PAGE_DIR=build-web by default)
// Each case prints its figures (the best score and the stored keys after every step) as lines
// starting "records:".
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const {
  repo, GamePage, waitingItem, dropUntil, storedFileExpression, fillToTheTop, openTabBeside, setHidden, startMenuReady,
  serveThePage, plainHttpAddress,
} = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const served = serveThePage(pageDir, { before, after });
// The game's address; no ads, which would cover every second game's start.
const gameAddress = (base = served.server.url) => `${base}?ads=none`;

// Where the tabs share the data through Web Locks, and a plain-http address (a phone opening the
// page by the machine's address on the LAN), which is no secure context and has no Web Locks.
// `frozenOwner`: how a tab takes the data from one frozen in the background.
const addresses = [
  { where: 'on a secure address', secure: true, base: () => served.server.url, frozenOwner: 'without an answer' },
  { where: 'on a plain-http address', secure: false, base: () => plainHttpAddress(served.server.url), frozenOwner: 'at once' },
];
const plainHttp = addresses[1];

/** Opens the game in `gp` at `address`, which is the kind of address it says. */
async function openGame(gp, address) {
  await gp.goto(gameAddress(address.base()));
  assert.equal(await gp.eval('window.isSecureContext'), address.secure);
}

/**
 * A busy browser, while window.orbArmed: writes are stored, but the page hears so only a minute
 * later. An init script.
 */
function confirmWritesLate() {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function(names, mode) {
    const t = transaction.apply(this, arguments);
    if (mode === 'readwrite' && window.orbArmed) {
      let handler = null;
      t.addEventListener('complete', (e) => setTimeout(() => handler && handler.call(t, e), 60000));
      Object.defineProperty(t, 'oncomplete', { set(f) { handler = f; }, get() { return handler; } });
    }
    return t;
  };
}

/** Stops every script of the tab, as a phone's browser freezes a tab; thaw lets it go on. */
async function freeze(gp) {
  await gp.cdp.send('Debugger.enable');
  await gp.cdp.send('Debugger.pause');
}

async function thaw(gp) { await gp.cdp.send('Debugger.resume'); }

/** The best score and the preference keys as the browser's storage holds them. */
async function stored(gp) {
  const best = await gp.eval(storedFileExpression('JsonData.text'));
  const prefs = await gp.eval(storedFileExpression('prefs.json'));
  return { best: best === null ? null : JSON.parse(best).BestScore, keys: prefs === null ? null : JSON.parse(prefs).i };
}

async function figure(step, gp) {
  const now = await stored(gp);
  console.log(`records: ${step}: best ${now.best}, keys ${JSON.stringify(now.keys)}`);
  return now;
}

/** The page's record of its storage (browser-storage.js). */
const storageRecord = (gp) => gp.eval('window.orbPage.storage');

/** The start menu shows a best score of `best`, and its file holds it. */
function assertMenuBest(menu, best) {
  assert.ok(menu.bestScoreFile !== null, 'the best score file was stored');
  assert.equal(JSON.parse(menu.bestScoreFile).BestScore, best);
  assert.match(menu.ui.text_BestScore.text, new RegExp(`\\b${best}\\b`));
}

function assertNoErrors(...tabs) {
  for (const tab of tabs) assert.deepEqual(tab.consoleErrors, []);
}

const movedShown = "!document.getElementById('orb-moved').hidden";

/** From the start menu into a game, with an orb waiting to drop. */
async function startAGame(gp) {
  // Headless Chromium slows the frames of a tab that is not in front.
  await gp.page.bringToFront();
  await startMenuReady(gp);
  await gp.tapNamed('button_Start');
  await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) && s.ui.button_Setting?.interactable,
    { what: 'the play scene' });
}

/** From the start menu into a game, played until it scored; returns that score. */
async function scoreInAGame(gp) {
  await startAGame(gp);
  return (await dropUntil(gp, (s) => s.score > 0, { xs: [0.5, 0.45, 0.55], timeout: 60000 })).score;
}

/** From the start menu through a game to its end; `score` plays until the game scored first. */
async function playAGame(gp, { score }) {
  if (score)
    await scoreInAGame(gp);
  else
    await startAGame(gp);
  const dead = await fillToTheTop(gp);
  const best = await gp.waitForState((s) => s.bestScoreFile !== null, { what: 'the best score saved' });
  return { score: dead.score, best: JSON.parse(best.bestScoreFile).BestScore };
}

async function waitStoredBest(gp, best) {
  await gp.waitFor(`${storedFileExpression('JsonData.text')}.then((f) => f !== null && JSON.parse(f).BestScore === ${best})`,
    { timeout: 5000, what: `a stored best of ${best}` });
}

async function pressPlayHere(gp) {
  await gp.page.bringToFront();
  const at = await gp.eval("(() => { const r = document.getElementById('orb-here').getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()");
  const navigated = gp.page.waitForNavigation();
  await gp.tapAt(at);
  await navigated;
  await gp.waitForMenu();
}

describe('two tabs of the page on one browser profile', () => {
  for (const address of addresses) {
    test(`${address.where}: a tab opened later takes the records over; the earlier one stores nothing more`, async () => {
      const a = await GamePage.open(served.browser);
      try {
        await openGame(a, address);
        const b = await openTabBeside(a);
        await openGame(b, address);
        // B asked for the data: A stored what it had, stopped and says where the game went.
        await a.waitFor(movedShown, { timeout: 5000, what: 'the first tab to say the game moved' });
        assert.equal((await storageRecord(a)).handedOver, true);
        assert.equal((await storageRecord(b)).owner, true);
        assert.deepEqual(await a.state(), {}, 'the first tab stopped its game');
        await a.screenshot(path.join(repo, 'tests/web/shots', `moved${address.secure ? '' : '-plain-http'}-390x844.png`)).catch(() => {});

        // The player goes back to A and plays there; B, which never played, goes to the background.
        await pressPlayHere(a);
        await b.waitFor(movedShown, { timeout: 5000, what: 'the second tab to hand back' });
        const game = await playAGame(a, { score: true });
        assert.ok(game.best > 0);
        await waitStoredBest(a, game.best);
        const afterA = await figure('first tab stored its best', a);
        await setHidden(b, true);
        await sleep(800);
        const afterHide = await figure('second tab hidden', a);
        assert.deepEqual(afterHide, afterA, 'the hidden tab wrote nothing back');

        await a.reload();
        const menu = await startMenuReady(a);
        assertMenuBest(menu, game.best);
        assert.equal(menu.prefs._PlayTimes, afterA.keys._PlayTimes, "the first tab's keys are there");
        await figure('first tab reloaded', a);
        assertNoErrors(a, b);
      } finally {
        await a.close();
      }
    });

    test(`${address.where}: a lower game in the tab that was open first keeps the other tab's higher best`, async () => {
      const first = await GamePage.open(served.browser);
      try {
        await openGame(first, address);
        const later = await openTabBeside(first);
        await openGame(later, address);
        await first.waitFor(movedShown, { timeout: 5000, what: 'the first tab to hand over' });
        const high = await playAGame(later, { score: true });
        assert.ok(high.best > 0);
        await waitStoredBest(later, high.best);
        const afterHigh = await figure('later tab stored its best', later);

        // Back in the first tab: it loads what the later one stored, and its game ends at 0.
        await pressPlayHere(first);
        await later.waitFor(movedShown, { timeout: 5000, what: 'the later tab to hand over' });
        const menu = await startMenuReady(first);
        assertMenuBest(menu, high.best);
        const low = await playAGame(first, { score: false });
        assert.equal(low.score, 0);
        assert.equal(low.best, high.best);
        await sleep(500);
        const afterLow = await figure('first tab ended a game at 0', first);
        assert.equal(afterLow.best, high.best);
        assert.equal(afterLow.keys._PlayTimes, afterHigh.keys._PlayTimes + 1, 'both tabs\' games are counted');

        await later.reload();
        const again = await startMenuReady(later);
        assertMenuBest(again, high.best);
        await figure('later tab reloaded', later);
        assertNoErrors(first, later);
      } finally {
        await first.close();
      }
    });

    test(`${address.where}: a tab opened later, then frozen in the background, keeps the first tab's best`, async () => {
      const a = await GamePage.open(served.browser);
      try {
        await openGame(a, address);
        const game = await playAGame(a, { score: true });
        await waitStoredBest(a, game.best);
        const afterA = await figure('first tab stored its best', a);
        const b = await openTabBeside(a);
        await openGame(b, address);
        await a.waitFor(movedShown, { timeout: 5000, what: 'the first tab to say the game moved' });
        // B, which never played, goes to the background, where the browser freezes it.
        await setHidden(b, true);
        await sleep(500);
        await freeze(b);
        assert.deepEqual(await figure('second tab in the background', a), afterA, 'the hidden tab wrote nothing back');

        await pressPlayHere(a);
        const menu = await startMenuReady(a);
        assertMenuBest(menu, game.best);
        assert.equal(menu.prefs._PlayTimes, afterA.keys._PlayTimes, "the first tab's keys are there");
        assert.equal((await storageRecord(a)).claimed, address.frozenOwner);
        const afterReload = await figure('first tab reloaded', a);

        // Woken, B learns that it lost the data, and says so.
        await thaw(b);
        await setHidden(b, false);
        await b.waitFor(movedShown, { timeout: 5000, what: 'the woken tab to say the game moved' });
        assert.equal((await storageRecord(b)).lost, true);
        assert.deepEqual(await figure('second tab woken', a), afterReload, 'the woken tab stored nothing');
        assertNoErrors(a, b);
      } finally {
        await a.close();
      }
    });

    test(`${address.where}: two tabs opened at the same moment: one owns the data, the other says so`, async () => {
      const a = await GamePage.open(served.browser);
      try {
        const b = await openTabBeside(a);
        await Promise.all([a, b].map((tab) => tab.page.goto(gameAddress(address.base()))));
        const settled = `(${movedShown}) || performance.getEntriesByName('orb-first-menu-frame').length > 0`;
        await Promise.all([a, b].map((tab) => tab.waitFor(settled, { what: 'a menu or the moved screen' })));
        await sleep(1000);
        const records = await Promise.all([a, b].map((tab) => storageRecord(tab)));
        assert.deepEqual(records.map((r) => r.owner).sort(), [false, true], JSON.stringify(records));
        const [owner, other] = records[0].owner ? [a, b] : [b, a];
        assert.equal(records[owner === a ? 1 : 0].handedOver, true, JSON.stringify(records));
        assert.equal(await other.eval(movedShown), true);
        await startMenuReady(owner);
        assertNoErrors(a, b);
      } finally {
        await a.close();
      }
    });
  }

  test('the lock granted just as the wait for an answer runs out: one load and one game', async () => {
    const a = await GamePage.open(served.browser);
    try {
      await a.goto(gameAddress());
      await startMenuReady(a);
      const b = await openTabBeside(a);
      // A busy tab: the grant of the lock it waited for reaches it only after its wait for an
      // answer ran out (3 s) and it asked to take the lock over.
      await b.page.addInitScript(() => {
        const request = LockManager.prototype.request;
        LockManager.prototype.request = function(name, options, callback) {
          if (typeof options !== 'object' || options.ifAvailable || options.steal) return request.apply(this, arguments);
          return request.call(this, name, options, (lock) => new Promise((r) => setTimeout(r, 3300)).then(() => callback(lock)));
        };
      });
      await b.goto(gameAddress());
      await startMenuReady(b);
      await sleep(1000);
      assert.equal(await b.eval("performance.getEntriesByName('orb-storage-ready').length"), 1, 'the game started once');
      const record = await storageRecord(b);
      assert.equal(record.owner, true);
      assert.equal(record.lost, false);
      await a.waitFor(movedShown, { timeout: 5000, what: 'the first tab to say the game moved' });
      assertNoErrors(b);
    } finally {
      await a.close();
    }
  });

  test('a tab that cannot answer loses the data after a few seconds, and says so', async () => {
    const a = await GamePage.open(served.browser);
    try {
      // As a tab frozen in the background: it holds the data but hears no other tab.
      await a.page.addInitScript(() => {
        Object.defineProperty(BroadcastChannel.prototype, 'onmessage', { set() {}, get() { return null; } });
      });
      await a.goto(gameAddress());
      await startMenuReady(a);
      const b = await openTabBeside(a);
      const opened = Date.now();
      await b.goto(gameAddress());
      const waited = Date.now() - opened;
      console.log(`records: a tab opened beside one that cannot answer drew its menu after ${waited} ms`);
      assert.ok(waited >= 3000, 'it waited for an answer first');
      assert.equal((await storageRecord(b)).owner, true);
      await a.waitFor(movedShown, { timeout: 5000, what: 'the old tab to say the game moved' });
      assert.equal((await storageRecord(a)).lost, true);
      assert.deepEqual(await a.state(), {}, 'the old tab stopped its game');
      await startMenuReady(b);
    } finally {
      await a.close();
    }
  });

  test('on a plain-http address: a tab closed while it hands over lets the newer tab take the data at once', async () => {
    const address = plainHttp;
    const a = await GamePage.open(served.browser, { init: confirmWritesLate });
    try {
      await openGame(a, address);
      await startMenuReady(a);
      // A's last copy (its log changes all the time) is stored, but A never hears so.
      await a.eval('window.orbArmed = true');
      const b = await openTabBeside(a);
      const opening = openGame(b, address);
      await a.waitFor("JSON.stringify(window.orbPage.state()) === '{}'", { what: 'the first tab to stop its game' });
      await a.page.close();
      await opening;
      const record = await storageRecord(b);
      assert.equal(record.owner, true);
      assert.equal(record.claimed, 'handed over');
      await startMenuReady(b);
      assertNoErrors(b);
    } finally {
      await a.close();
    }
  });

  // A tab on a plain-http address that cannot answer: frozen on screen (it hears that it lost
  // the data once it wakes), or one that hears no other tab at all (as in a browser without
  // BroadcastChannel), which finds out at its next write (its log, or the start of a game).
  const unanswering = [
    { what: 'frozen on screen', init: null, stop: freeze, wake: thaw },
    {
      what: 'that hears no other tab',
      init: () => Object.defineProperty(BroadcastChannel.prototype, 'onmessage', { set() {}, get() { return null; } }),
      stop: async () => {},
      // The player comes back to it and starts a game, unless its log's last write found out.
      wake: async (a) => {
        await a.page.bringToFront();
        const start = await a.uiCenter('button_Start');
        if (start) await a.tapAt(start);
      },
    },
  ];
  for (const { what, init, stop, wake } of unanswering) {
    test(`on a plain-http address: a tab ${what} loses the data after a few seconds, stores nothing more and says so`, async () => {
      const address = plainHttp;
      const a = await GamePage.open(served.browser);
      try {
        if (init) await a.page.addInitScript(init);
        await openGame(a, address);
        await startMenuReady(a);
        await stop(a);
        const b = await openTabBeside(a);
        await openGame(b, address);
        const record = await storageRecord(b);
        assert.equal(record.owner, true);
        assert.equal(record.claimed, 'without an answer');
        const game = await playAGame(b, { score: true });
        await waitStoredBest(b, game.best);
        const afterB = await figure(`the tab ${what} left behind: newer tab stored its best`, b);

        await wake(a);
        await a.waitFor(movedShown, { timeout: 5000, what: 'the older tab to say the game moved' });
        assert.equal((await storageRecord(a)).lost, true);
        assert.deepEqual(await a.state(), {}, 'the older tab stopped its game');
        await sleep(500);
        assert.deepEqual(await figure(`the tab ${what} woke`, b), afterB, 'the older tab stored nothing');
        assertNoErrors(b);
      } finally {
        await a.close();
      }
    });
  }
});


/**
 * Writes entries into the page's storage before the game first loads it, as IDBFS laid it out
 * (in the store's layout `version`).
 */
async function storeEntries(gp, entries, version = 21) {
  // Any page of the origin reaches its storage; that one has no icon, which the browser asks for.
  await gp.context.route('**/favicon.ico', (route) => route.fulfill({ status: 204 }));
  await gp.page.goto(`${served.server.url}manifest.webmanifest`);
  await gp.eval(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/orblify-data', ${version});
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction('FILE_DATA', 'readwrite');
      const store = t.objectStore('FILE_DATA');
      for (const [path, mode, text] of ${JSON.stringify(entries)}) {
        const entry = { timestamp: new Date(), mode };
        if (text !== null) entry.contents = new TextEncoder().encode(text);
        store.put(entry, '/orblify-data/' + path);
      }
      t.oncomplete = () => { open.result.close(); resolve(true); };
      t.onerror = () => reject(t.error);
    };
  })`);
}

async function storedPaths(gp) {
  return gp.eval(`new Promise((resolve) => {
    const open = indexedDB.open('/orblify-data');
    open.onsuccess = () => {
      const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => { open.result.close(); resolve(keys.result.sort()); };
    };
  })`);
}

describe('records the browser damaged or could not keep', () => {
  test('broken stored entries are dropped with one line; the rest loads and saving works again', async () => {
    const gp = await GamePage.open(served.browser);
    try {
      const file = 0o100644;
      await storeEntries(gp, [
        ['prefs.json', file, '{"i":{"_PlayTimes":3,"_mSkill_Play_Times":7},"f":{}}'],
        ['socket', 0o140755, ''],            // a node type no file system here can hold
        ['lost/found.txt', file, 'kept'],    // a file whose folder was never stored
        ['no-contents', file, null],
      ]);
      await gp.goto(`${gameAddress()}&echo`);
      const menu = await startMenuReady(gp);
      assert.equal(menu.prefs._mSkill_Play_Times, 7, 'the sound entries loaded');
      assert.equal(menu.prefs._PlayTimes, 3);
      const lines = gp.log.filter((l) => l.startsWith('storage:'));
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], /^storage: dropped what could not be loaded \(.*no-contents: no contents; .*socket: node type not supported\), the rest is kept$/);
      assert.deepEqual((await storageRecord(gp)).broken.length, 2);

      const game = await playAGame(gp, { score: true });
      await waitStoredBest(gp, game.best);
      const paths = await storedPaths(gp);
      assert.ok(!paths.includes('/orblify-data/socket') && !paths.includes('/orblify-data/no-contents'), paths.join(' '));
      assert.ok(paths.includes('/orblify-data/lost/found.txt') && paths.includes('/orblify-data/lost'), 'the folder is stored again');
      await gp.reload();
      const again = await startMenuReady(gp);
      assertMenuBest(again, game.best);
      assert.equal(again.prefs._mSkill_Play_Times, 7);
      assert.equal(again.prefs._PlayTimes, 0, 'the game counted (4 plays bring the rate prompt, which starts again at 0)');
      assert.equal(gp.log.filter((l) => l.startsWith('storage:')).length, 1, 'nothing broken is left to drop');
      await figure('broken entries, then a game and a reload', gp);
      assertNoErrors(gp);
    } finally {
      await gp.close();
    }
  });

  test('a full quota: the player is told once, and asked-for persistence; saving resumes with room', async () => {
    // The DevTools protocol's quota override does not reach the contexts Playwright opens, so the
    // browser's storage is made to refuse writes as a full one does, while window.orbFullQuota.
    const gp = await GamePage.open(served.browser, {
      init: () => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function(...args) {
          if (window.orbFullQuota) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          return put.apply(this, args);
        };
      },
    });
    try {
      await gp.goto(`${gameAddress()}&echo`);
      await startMenuReady(gp);
      await gp.eval('window.orbFullQuota = true');
      // Told at the first write refused, which the start of the game makes.
      const toast = gp.waitFor("Module.ccall('orb_toast', 'string', [], [])", { timeout: 60000, what: 'the toast' });
      const game = await playAGame(gp, { score: true });
      assert.ok(game.best > 0);
      assert.equal(await toast, 'Storage full: progress not saved');
      const failures = gp.log.filter((l) => l.startsWith('storage: could not store'));
      assert.equal(failures.length, 1, failures.join('\n'));
      assert.match(failures[0], /QuotaExceededError/);
      const record = await storageRecord(gp);
      assert.equal(typeof record.persisted, 'boolean', 'persistent storage was asked for once the player played');
      assert.match(record.lastError, /^QuotaExceededError/);
      console.log(`records: full quota: end card best ${game.best}, persistence granted: ${record.persisted}`);

      await gp.reload();
      const lost = await startMenuReady(gp);
      await figure('full quota, then a reload', gp);
      assert.equal(lost.bestScoreFile, null, 'what the browser refused is not there');

      const second = await playAGame(gp, { score: true });
      await waitStoredBest(gp, second.best);
      await gp.reload();
      assertMenuBest(await startMenuReady(gp), second.best);
      await figure('quota back, a game and a reload', gp);
      assertNoErrors(gp);
    } finally {
      await gp.close();
    }
  });
});

describe('a reload at once after the best score is saved', () => {
  // Each case arms its page (window.orbArmed) once the game scored, then ends the game, whose
  // save starts the copy; the page is reloaded before that copy is known to be stored.
  const cases = [
    {
      // A slow phone: the frame that saves goes on for a while, and the page's reload comes in
      // the meantime, before the page heard that its write went through.
      what: 'the page is busy right after the save, and reloads from it',
      init: () => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function(value, key) {
          const request = put.apply(this, arguments);
          if (window.orbArmed && String(key).endsWith('/JsonData.text')) {
            window.orbArmed = false;
            location.reload();
            const end = performance.now() + 300;
            while (performance.now() < end) {}
          }
          return request;
        };
      },
      reloadsItself: true,
    },
    {
      // A busy browser: writes are stored, but the page hears so only seconds later; the save
      // comes while the copy before it is still unconfirmed.
      what: 'the storage confirms writes late, and the player reloads right after the save',
      init: confirmWritesLate,
      armedBeforePlay: true,
      reloadsItself: false,
    },
  ];
  for (const { what, init, armedBeforePlay, reloadsItself } of cases) {
    test(what, async () => {
      const gp = await GamePage.open(served.browser, { init });
      try {
        await gp.goto(`${gameAddress()}&echo`);
        if (armedBeforePlay) await gp.eval('window.orbArmed = true');
        const score = await scoreInAGame(gp);
        await gp.eval('window.orbArmed = true');
        const navigated = gp.page.waitForNavigation({ timeout: 30000 });
        await gp.fillBox(60, { settled: true });
        if (!reloadsItself) {
          await gp.waitForState((s) => s.bestScoreFile !== null, { what: 'the best score saved' });
          await gp.page.reload();
        }
        await navigated;
        await gp.waitForMenu();
        const menu = await startMenuReady(gp);
        await figure(`${what}: after the reload`, gp);
        assertMenuBest(menu, score);
      } finally {
        await gp.close();
      }
    });
  }
});

describe('a load of the stored records that fails', () => {
  const storedBest = 1000;
  // Every open or read fails while localStorage.orbFailLoads holds a number above 0 (each
  // failure takes one off) or "always".
  const failing = (how) => `(() => {
    const failNow = () => {
      const left = localStorage.getItem('orbFailLoads');
      if (left === 'always') return true;
      if (!(Number(left) > 0)) return false;
      localStorage.setItem('orbFailLoads', String(Number(left) - 1));
      return true;
    };
    if (${JSON.stringify(how)} === 'open') {
      // Asked for an older layout than the store has, the browser answers with an error event.
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function(name, version) {
        return open.call(this, name, version !== undefined && failNow() ? 1 : version);
      };
    } else {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function(names, mode) {
        const t = transaction.apply(this, arguments);
        if (mode !== 'readwrite' && failNow()) t.objectStore('FILE_DATA').openCursor().onsuccess = () => t.abort();
        return t;
      };
    }
  })()`;

  async function withStoredBest(gp, fails) {
    await storeEntries(gp, [['JsonData.text', 0o100644, JSON.stringify({ BestScore: storedBest })]]);
    await gp.eval(`localStorage.setItem('orbFailLoads', ${JSON.stringify(String(fails))})`);
    await gp.goto(`${gameAddress()}&echo`);
    return startMenuReady(gp);
  }

  for (const [how, what] of [['open', 'an open'], ['read', 'a read']]) {
    test(`${what} that fails once is tried again, and the records load`, async () => {
      const gp = await GamePage.open(served.browser, { init: failing(how) });
      try {
        const menu = await withStoredBest(gp, 1);
        assert.equal(await gp.eval("localStorage.getItem('orbFailLoads')"), '0', 'the failure happened');
        assertMenuBest(menu, storedBest);
        assert.equal((await storageRecord(gp)).loadAttempts, 2);
        assert.deepEqual(gp.log.filter((l) => l.startsWith('storage:')), []);
        assertNoErrors(gp);
      } finally {
        await gp.close();
      }
    });
  }

  test('an open kept waiting by an older copy of the page loads the records once it lets go', async () => {
    const gp = await GamePage.open(served.browser);
    try {
      // An older copy of the page with the store open in an older layout, which lets go a
      // second after it is asked to.
      await storeEntries(gp, [['JsonData.text', 0o100644, JSON.stringify({ BestScore: storedBest })]], 20);
      const older = await openTabBeside(gp);
      await older.page.goto(`${served.server.url}manifest.webmanifest`);
      await older.eval(`new Promise((resolve) => {
        const open = indexedDB.open('/orblify-data', 20);
        open.onsuccess = () => {
          open.result.onversionchange = () => setTimeout(() => { open.result.close(); window.orbLetGo = true; }, 1000);
          resolve(true);
        };
      })`);
      await gp.goto(`${gameAddress()}&echo`);
      const menu = await startMenuReady(gp);
      assert.equal(await older.eval('window.orbLetGo === true'), true, 'the open had to wait');
      assertMenuBest(menu, storedBest);
      await sleep(500);
      assert.equal(await gp.eval("performance.getEntriesByName('orb-storage-ready').length"), 1, 'the game started once');
      assert.deepEqual(gp.log.filter((l) => l.startsWith('storage:')), []);
      assertNoErrors(gp);
    } finally {
      await gp.close();
    }
  });

  test('a load that keeps failing: the player is told, and the stored best is never written over', async () => {
    const gp = await GamePage.open(served.browser, { init: failing('read') });
    try {
      const menu = await withStoredBest(gp, 'always');
      assert.equal(menu.bestScoreFile, null, 'nothing loaded');
      assert.equal(await gp.eval("Module.ccall('orb_toast', 'string', [], [])"), 'Storage unavailable: progress not saved');
      const refusals = gp.log.filter((l) => l.startsWith('storage: the browser refused'));
      assert.equal(refusals.length, 1, gp.log.join('\n'));
      assert.equal((await storageRecord(gp)).loadAttempts, 3);

      // A game that ends with a best of its own, below the stored one, which it never saw.
      const score = await scoreInAGame(gp);
      const end = await fillToTheTop(gp);
      const saved = await gp.waitForState((s) => s.bestScoreFile !== null, { what: 'the best score saved in memory' });
      assert.equal(JSON.parse(saved.bestScoreFile).BestScore, Math.max(score, end.score));
      await setHidden(gp, true);
      await sleep(500);
      await gp.eval("localStorage.setItem('orbFailLoads', '0')");
      const kept = await figure('a load that keeps failing, then a game', gp);
      assert.equal(kept.best, storedBest);

      await gp.reload();
      const again = await startMenuReady(gp);
      assertMenuBest(again, storedBest);
      assertNoErrors(gp);
    } finally {
      await gp.close();
    }
  });
});
