// The page's sound output, on the browser's audio thread: it plays the mix that the page's main
// thread made ahead of time and posted here, so a long frame on the main thread cannot leave the
// speaker without samples as long as the queue holds out. Every piece of the mix is stamped
// with the context frame it is to start at: a piece that arrives late plays from where the
// clock is (its past part is dropped), so the sound stays in step with the game.
//
// Messages in: {at, left, right} (Float32Arrays of one length). Messages out, every
// `reportQuanta` render quanta (also before the first piece, so the main thread knows the
// clock runs): {frame, queued, underruns, missing}, `queued` the frames held ahead of `frame`,
// `underruns` the render quanta that lacked samples in part or whole from the first piece's
// start on, `missing` the frames those lacked.
'use strict';

class SoundQueue {
  constructor(reportQuanta = 4) {
    this.pieces = [];  // in order of `at`, none overlapping
    this.firstAt = null;  // where the first piece starts: nothing was due before
    this.underruns = 0;
    this.missing = 0;
    this.reportQuanta = reportQuanta;
    this.sinceReport = 0;
  }

  take(message) {
    const last = this.pieces[this.pieces.length - 1];
    // A piece that overlaps what is queued replaces the overlapped part: the main thread
    // restarted its stream after falling behind.
    if (last && message.at < last.at + last.left.length) this.dropFrom(message.at);
    this.pieces.push({ at: message.at, left: message.left, right: message.right });
    if (this.firstAt === null) this.firstAt = message.at;
  }

  dropFrom(frame) {
    while (this.pieces.length) {
      const last = this.pieces[this.pieces.length - 1];
      if (last.at >= frame) this.pieces.pop();
      else {
        if (last.at + last.left.length > frame) {
          last.left = last.left.subarray(0, frame - last.at);
          last.right = last.right.subarray(0, frame - last.at);
        }
        return;
      }
    }
  }

  /** Writes the frames from `frame` on into `left` and `right`; returns a report or null. */
  render(frame, left, right) {
    const frames = left.length;
    left.fill(0);
    right.fill(0);
    while (this.pieces.length && this.pieces[0].at + this.pieces[0].left.length <= frame) this.pieces.shift();
    let covered = 0;
    for (const piece of this.pieces) {
      if (piece.at >= frame + frames) break;
      const from = Math.max(frame, piece.at), to = Math.min(frame + frames, piece.at + piece.left.length);
      left.set(piece.left.subarray(from - piece.at, to - piece.at), from - frame);
      right.set(piece.right.subarray(from - piece.at, to - piece.at), from - frame);
      covered += to - from;
    }
    const due = this.firstAt === null ? 0 : Math.min(frames, frame + frames - this.firstAt);
    if (covered < due) {
      this.underruns++;
      this.missing += due - covered;
    }
    if (++this.sinceReport < this.reportQuanta) return null;
    this.sinceReport = 0;
    const last = this.pieces[this.pieces.length - 1];
    const queued = last ? Math.max(0, last.at + last.left.length - (frame + frames)) : 0;
    return { frame: frame + frames, queued, underruns: this.underruns, missing: this.missing };
  }
}

if (typeof AudioWorkletProcessor === 'function' && typeof registerProcessor === 'function') {
  class SoundQueueProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new SoundQueue(8);
      this.port.onmessage = (e) => this.queue.take(e.data);
    }

    process(inputs, outputs) {
      const out = outputs[0];
      const left = out[0], right = out[1] || out[0];
      const report = this.queue.render(currentFrame, left, right);
      if (report) this.port.postMessage(report);
      return true;
    }
  }
  registerProcessor('orb-sound-queue', SoundQueueProcessor);
}

if (typeof module === 'object' && module.exports) module.exports = { SoundQueue };
