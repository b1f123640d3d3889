// What a phone's player meets beyond the game itself: a clipboard that may refuse, a phone
// held in landscape, the back gesture, a browser with WebAssembly turned off and a page sent
// to the background.
//   node --test phone.test.js        (PAGE_DIR=build-web by default)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { repo, GamePage, waitingItem, setHidden, toTheEndScreen, startMenuReady, serveThePage } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const served = serveThePage(pageDir, { before, after });

const toast = (gp) => gp.eval("Module.ccall('orb_toast', 'string', [], [])");

async function intoPlay(gp) {
  await startMenuReady(gp);
  await gp.tapNamed('button_Start');
  return gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) && s.ui.button_Setting?.interactable,
    { what: 'the play scene' });
}

/**
 * Waits for the toast to go within `seconds` (and a little) of the game's own time: its clock is
 * the game's, which a loaded machine runs slower than the wall clock.
 */
async function toastGoesInGameTime(gp, seconds) {
  const read = "({ toast: Module.ccall('orb_toast', 'string', [], []), frame: window.orbPage.state().frame })";
  const start = await gp.eval(read);
  const limit = start.frame + Math.ceil((seconds + 0.5) * 60);
  const end = Date.now() + 120000;
  for (let now = start; now.toast !== ''; now = await gp.eval(read)) {
    assert.ok(now.frame <= limit, `the toast "${now.toast}" still shows ${((now.frame - start.frame) / 60).toFixed(1)} s of game time after it was seen`);
    if (Date.now() > end) throw new Error('timed out waiting for the toast to go: the game stands still');
    await sleep(50);
  }
}

describe('the share button without a share sheet', () => {
  test('the toast says whether the copy worked, and only the text is copied', async () => {
    // window.orbClipboard picks what the browser does: 'real', 'refuse' (no permission or no
    // focus), 'none' (a plain-http address has no asynchronous clipboard, only the copy of a
    // selection) or 'nothing' (that copy refused as well).
    const gp = await GamePage.open(served.browser, {
      init: () => {
        window.orbClipboard = 'real';
        const copySelection = document.execCommand.bind(document);
        document.execCommand = (command, ...rest) =>
          command === 'copy' && window.orbClipboard === 'nothing' ? false : copySelection(command, ...rest);
        const real = Object.getOwnPropertyDescriptor(Navigator.prototype, 'clipboard').get;
        Object.defineProperty(Navigator.prototype, 'clipboard', {
          configurable: true,
          get() {
            if (window.orbClipboard === 'none' || window.orbClipboard === 'nothing') return undefined;
            const clipboard = real.call(this);
            if (window.orbClipboard === 'refuse')
              return { writeText: () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')) };
            return clipboard;
          },
        });
      },
    });
    try {
      await gp.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: served.server.url });
      await toTheEndScreen(gp, `${served.server.url}?scene=MainGame&mode=3d&ads=none`);
      const cases = [
        { clipboard: 'refuse', says: 'Could not copy to the clipboard' },
        { clipboard: 'nothing', says: 'Could not copy to the clipboard' },
        { clipboard: 'none', says: 'Copied to clipboard' },
        { clipboard: 'real', says: 'Copied to clipboard' },
      ];
      for (const { clipboard, says } of cases) {
        await gp.eval(`window.orbClipboard = 'real'; navigator.clipboard.writeText('')`);
        await gp.eval(`window.orbClipboard = '${clipboard}'`);
        await gp.eval("Module.ccall('orb_toast', 'string', [], [])");
        await gp.tapNamed('button_Endmenu_Share');
        const state = await gp.waitForState((s) => s.shared.length > 0, { timeout: 5000, what: 'the share' });
        const shown = await gp.waitFor(`(t => t && t)(${"Module.ccall('orb_toast', 'string', [], [])"})`, { timeout: 3000, what: 'a toast' });
        assert.equal(shown, says, `with the clipboard ${clipboard}`);
        await gp.eval("window.orbClipboard = 'real'");
        const copied = await gp.eval('navigator.clipboard.readText()');
        if (says === 'Copied to clipboard') assert.equal(copied, state.shared[0].text, `the text alone, without the subject line, with the clipboard ${clipboard}`);
        else assert.equal(copied, '', `nothing copied with the clipboard ${clipboard}`);
        await toastGoesInGameTime(gp, 2);
      }
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});

describe('the menu held in landscape', () => {
  test('the tilt follows the screen\'s turn: a phone held upright pulls the orbs down in every orientation', async () => {
    const gp = await GamePage.open(served.browser, {
      init: () => {
        window.orbAngle = 0;
        Object.defineProperty(ScreenOrientation.prototype, 'angle', { configurable: true, get: () => window.orbAngle });
      },
    });
    try {
      await gp.goto(served.server.url);
      await startMenuReady(gp);
      // The push that holds the phone up, in the device's axes, when it is upright on a screen
      // turned by the angle (counter-clockwise): the device's top edge, then its right, left
      // or bottom edge points up.
      const upright = [[0, 0, 9.81], [90, 9.81, 0], [180, 0, -9.81], [270, -9.81, 0]];
      for (const [angle, x, y] of upright) {
        await gp.eval(`window.orbAngle = ${angle}`);
        await gp.eval(`window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
          accelerationIncludingGravity: { x: ${x}, y: ${y}, z: 0 }, interval: 16 }))`);
        await sleep(300);
        await gp.state();
        gp.log.length = 0;
        await sleep(300);
        await gp.state();
        const gravity = gp.log.filter((l) => /^\(-?\d+\.\d\d, -?\d+\.\d\d, -?\d+\.\d\d\)$/.test(l)).pop();
        const [gx, gy] = gravity.slice(1, -1).split(', ').map(Number);
        assert.ok(Math.abs(gx) < 0.2 && gy < -9.6, `screen turned ${angle}: gravity ${gravity}`);
      }
    } finally {
      await gp.close();
    }
  });
});

describe('the phone\'s back gesture', () => {
  // The browser's own back, as the gesture gives it (not a script's history.back()).
  async function goBack(gp) {
    const { currentIndex, entries } = await gp.cdp.send('Page.getNavigationHistory');
    await gp.cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
  }

  test('in play it opens and closes the pause menu; only from the start menu does it leave', async () => {
    const gp = await GamePage.open(served.browser);
    try {
      const address = `${served.server.url}?ads=none`;
      await gp.goto(address);
      await intoPlay(gp);
      await sleep(300);
      await goBack(gp);
      await gp.waitForState((s) => s.ui.SettingMenu?.active, { timeout: 5000, what: 'the pause menu' });
      assert.equal(gp.page.url(), address, 'still the game');
      await goBack(gp);
      await gp.waitForState((s) => !s.ui.SettingMenu?.active && s.gameState === 'PLAY', { timeout: 5000, what: 'the pause menu to close' });
      await goBack(gp);
      await gp.waitForState((s) => s.ui.button_SettingMenu_Home?.interactable, { timeout: 5000, what: 'the pause menu again' });
      await sleep(500);
      await gp.tapNamed('button_SettingMenu_Home');
      await startMenuReady(gp);
      assert.equal(gp.page.url(), address);
      await goBack(gp);
      await gp.page.waitForURL('about:blank', { timeout: 5000 });
    } finally {
      await gp.close();
    }
  });
});

describe('a browser with WebAssembly turned off', () => {
  test('the page says WebAssembly is off and fetches neither the game\'s code nor its data', async () => {
    const gp = await GamePage.open(served.browser, { init: () => { delete window.WebAssembly; } });
    try {
      const fetched = [];
      gp.page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
      await gp.page.goto(served.server.url);
      await gp.waitFor("!document.getElementById('orb-problem').hidden", { timeout: 10000, what: 'the message' });
      assert.match(await gp.eval("document.getElementById('orb-problem-text').textContent"), /WebAssembly turned off/);
      await sleep(1500);
      const game = fetched.filter((p) => /index\.(wasm|data)$/.test(p));
      assert.deepEqual(game, [], `fetched: ${fetched.join(' ')}`);
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});

describe('a page sent to the background', () => {
  test('its sound context sleeps while hidden and wakes when shown', async () => {
    const gp = await GamePage.open(served.browser);
    try {
      await gp.goto(`${served.server.url}?ads=none`);
      await intoPlay(gp);
      const running = "window.orbPage.audio && window.orbPage.audio.state === 'running'";
      await gp.waitFor(running, { timeout: 5000, what: 'the sound to start' });
      await setHidden(gp, true);
      await gp.waitFor("window.orbPage.audio.state === 'suspended'", { timeout: 3000, what: 'the sound to sleep' });
      await setHidden(gp, false);
      await gp.waitFor(running, { timeout: 3000, what: 'the sound to wake' });
      assert.deepEqual(gp.consoleErrors, []);
    } finally {
      await gp.close();
    }
  });
});
