// The sound worklet's queue (web/sound-worklet.js) on its own, in Node: what it plays for each
// render quantum and what it counts as an underrun, which the phone benchmark reports as the
// sound's late figure.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { SoundQueue } = require(path.join(__dirname, '..', '..', 'web', 'sound-worklet.js'));

const Q = 128;
// A piece whose left sample k is `at + k` (right the negative), so every output sample says
// which context frame it came from.
const piece = (at, frames) => {
  const left = new Float32Array(frames), right = new Float32Array(frames);
  for (let k = 0; k < frames; ++k) { left[k] = at + k; right[k] = -(at + k); }
  return { at, left, right };
};
// Renders quanta from `from` to `to` (context frames), returns every left sample and the
// reports, checking each right sample mirrors its left one.
const play = (queue, from, to) => {
  const out = [], reports = [];
  for (let frame = from; frame < to; frame += Q) {
    const left = new Float32Array(Q), right = new Float32Array(Q);
    const report = queue.render(frame, left, right);
    if (report) reports.push(report);
    for (let k = 0; k < Q; ++k) assert.ok(right[k] === -left[k], `right ${right[k]} mirrors left ${left[k]}`);
    out.push(...left);
  }
  return { out, reports };
};

test('pieces play at the frames they are stamped with, and gaps count as underruns from the first piece on', () => {
  const cases = [
    // what arrives (before rendering from frame 0 to `until`), the frames expected to sound,
    // and the underruns (quanta) and missing frames expected
    { what: 'one piece two quanta ahead: nothing was due before it', pieces: [[256, 1024]], until: 1280,
      sounding: [[256, 1280]], underruns: 0, missing: 0 },
    { what: 'back-to-back pieces not on quantum bounds', pieces: [[0, 100], [100, 300], [400, 112]], until: 512,
      sounding: [[0, 512]], underruns: 0, missing: 0 },
    { what: 'the queue runs dry: each quantum short of samples counts', pieces: [[0, 300]], until: 768,
      sounding: [[0, 300]], underruns: 4, missing: 768 - 300 },
    { what: 'a hole in the middle', pieces: [[0, 128], [384, 128]], until: 512,
      sounding: [[0, 128], [384, 512]], underruns: 2, missing: 256 },
    { what: 'a piece that overlaps the queue replaces its overlapped part', pieces: [[0, 512], [200, 312]], until: 512,
      sounding: [[0, 512]], underruns: 0, missing: 0 },
  ];
  for (const c of cases) {
    const queue = new SoundQueue(1000);
    for (const [at, frames] of c.pieces) queue.take(piece(at, frames));
    const { out } = play(queue, 0, c.until);
    const expected = new Array(c.until).fill(0);
    for (const [from, to] of c.sounding) for (let f = from; f < to; ++f) expected[f] = f;
    assert.deepEqual(out, expected, c.what);
    assert.equal(queue.underruns, c.underruns, `${c.what}: underruns`);
    assert.equal(queue.missing, c.missing, `${c.what}: missing frames`);
  }
});

test('a piece that arrives late plays from where the clock is, and what played is let go', () => {
  const queue = new SoundQueue(1000);
  play(queue, 0, 512);  // the clock runs before any piece: no underrun
  queue.take(piece(256, 1024));  // meant for 256, the clock is at 512 already
  const { out } = play(queue, 512, 1024);
  assert.deepEqual(out, Array.from({ length: 512 }, (_, k) => 512 + k));
  assert.equal(queue.underruns, 0, 'the part already past is not due any more');
  play(queue, 1024, 1408);  // one quantum past the piece's end
  assert.equal(queue.pieces.length, 0, 'a piece that has played is dropped');
  assert.equal(queue.underruns, 1, 'and the quantum after it is short');
});

test('reports come every few quanta, also before the first piece, and say what is queued', () => {
  const queue = new SoundQueue(4);
  const before = play(queue, 0, 8 * Q).reports;
  assert.deepEqual(before.map((r) => [r.frame, r.queued, r.underruns]), [[4 * Q, 0, 0], [8 * Q, 0, 0]]);
  queue.take(piece(8 * Q, 10 * Q));
  const after = play(queue, 8 * Q, 24 * Q).reports;
  assert.deepEqual(after.map((r) => [r.frame, r.queued, r.underruns, r.missing]),
    [[12 * Q, 6 * Q, 0, 0], [16 * Q, 2 * Q, 0, 0], [20 * Q, 0, 2, 2 * Q], [24 * Q, 0, 6, 6 * Q]]);
});
