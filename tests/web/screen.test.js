// The page on screens larger than WebGL's drawing buffer: a 4K window at pixel ratio 3 asks for
// a canvas of 11520x6480, which the browser clamps; the frame must still be drawn whole.
//   node --test screen.test.js        (PAGE_DIR=build-web by default)
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { repo, serveThePage, GamePage, waitingItem } = require('./lib');

const pageDir = path.resolve(repo, process.env.PAGE_DIR || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const served = serveThePage(pageDir, { before, after });

/** The brightest channel of any pixel of a square of `side` CSS pixels around `at`. */
function brightestAround(gp, at, side) {
  return gp.analyseScreenshot((image) => {
    let most = 0;
    for (let i = 0; i < image.data.length; i += 4) most = Math.max(most, image.data[i], image.data[i + 1], image.data[i + 2]);
    return most;
  }, { x: at.x - side / 2, y: at.y - side / 2, width: side, height: side });
}

describe('a screen past the drawing buffer', () => {
  test('3840x2160 at pixel ratio 3: the canvas is what the buffer holds and the whole frame shows', async () => {
    const gp = await GamePage.open(served.browser, { width: 3840, height: 2160, scale: 3, touch: true });
    try {
      await gp.page.goto(`${served.server.url}?scene=MainGame&mode=3d&seed=1`);
      const state = await gp.waitForState((s) => s.scene === 'MainGame' && s.gameState === 'PLAY' && waitingItem(s) &&
        s.ui.button_Setting?.interactable, { what: 'the play scene', timeout: 60000 });
      const sizes = await gp.eval(`(() => { const c = document.getElementById('canvas'); const gl = c.getContext('webgl');
        return { w: c.width, h: c.height, bw: gl.drawingBufferWidth, bh: gl.drawingBufferHeight, cssW: c.clientWidth, cssH: c.clientHeight }; })()`);
      assert.equal(sizes.bw, sizes.w, `the drawing buffer ${sizes.bw}x${sizes.bh} holds the canvas ${sizes.w}x${sizes.h}`);
      assert.equal(sizes.bh, sizes.h);
      assert.ok(Math.abs(sizes.w / sizes.h - sizes.cssW / sizes.cssH) < 0.002, 'the canvas keeps the screen\'s shape');
      assert.ok((state.log || []).some((l) => /larger than the drawing buffer/.test(l)) ||
        gp.log.some((l) => /larger than the drawing buffer/.test(l)), 'one log line says why fewer pixels are drawn');
      await sleep(1500);  // the curtain opens
      // The pause button's white bars are on the screen where the game says the button is (a
      // frame drawn for the canvas's full size showed a corner of itself, without the top bar).
      const pause = await gp.uiCenter('button_Setting');
      assert.ok(pause.x > 0 && pause.x < 3840 && pause.y > 0 && pause.y < 2160 * 0.2, `pause button at ${JSON.stringify(pause)}`);
      assert.ok(await brightestAround(gp, pause, 40) > 220, 'the pause button is drawn where it is');
    } finally {
      await gp.close();
    }
  });
});
