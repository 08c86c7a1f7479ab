// SPDX-License-Identifier: MIT
// The program draws every frame afresh, the info screen 100 times a second,
// and each drawn frame costs the browser a composite (with a software GPU,
// most of a core). A frame whose GL work is exactly that of the frame last
// shown is therefore not sent to WebGL at all: the canvas keeps showing that
// frame, since a canvas is only presented again once it is drawn into.
//
// While a frame's calls match the last shown frame's one by one, they are
// held; at the first that differs, the held ones are issued in order and the
// rest of the frame goes straight through. Only draws, clears and calls that
// set one piece of state whatever the rest is are held, and compared by their
// arguments (numbers and WebGL objects); any other call (an upload, a query)
// issues the frame, and the next one as well. The first repeat of a frame is
// still shown: a state set late in a frame is then in place from its start,
// as it is in every later repeat.
// The draws' state and vertices are compared bit for bit.
mergeInto(LibraryManager.library, {
  $OrvaneFrame: {
    HELD: {
      clear: 1, clearColor: 1, viewport: 1, scissor: 1, enable: 1, disable: 1, blendFunc: 1,
      blendFuncSeparate: 1, bindTexture: 1, depthMask: 1, depthFunc: 1, colorMask: 1, lineWidth: 1,
      cullFace: 1, frontFace: 1,
    },
    // The last shown frame's calls and this frame's: [method, arguments...], or for a send of the
    // draws [null, record]. A record's vertices and point ends are in its frame's arena.
    last: null, repeated: false, now: [], held: [], same: true, comparable: true, width: 0, height: 0,
    // The arenas, made on the first send: the library's objects are written out as literals.
    arenas: null, arena: 0, used: 0,
    skipped: 0,

    // A call of one of the context's methods; held while the frame matches the last one shown.
    call: function(context, name, method, args) {
      var f = OrvaneFrame;
      if (!f.HELD[name]) {
        f.comparable = false;
        f.release();
        return method.apply(context, args);
      }
      var entry = [method];
      for (var i = 0; i < args.length; i++) {
        // A view of the heap may change under it: such calls are never compared.
        if (typeof args[i] === 'object' && ArrayBuffer.isView(args[i])) f.comparable = false;
        entry.push(args[i]);
      }
      f.now.push(entry);
      if (f.same && f.matches(entry)) {
        f.held.push(context, entry);
        return undefined;
      }
      f.release();
      return method.apply(context, entry.slice(1));
    },

    matches: function(entry) {
      var f = OrvaneFrame, old = f.last && f.last[f.now.length - 1];
      if (!old || old.length !== entry.length || old[0] !== entry[0]) return false;
      if (entry[0] === null) return f.sameRecord(old[1], entry[1]);
      for (var i = 1; i < entry.length; i++) {
        if (old[i] !== entry[i]) return false;
      }
      return true;
    },

    // A send of the queued draws (webgl_draw.js): its words are copied into this frame's arena.
    send: function(words, draws, issue) {
      var f = OrvaneFrame;
      if (!f.arenas) f.arenas = [new Uint32Array(1 << 14), new Uint32Array(1 << 14)];
      if (f.used + words.length > f.arenas[f.arena].length) {
        var grown = new Uint32Array(2 * (f.used + words.length));
        grown.set(f.arenas[f.arena].subarray(0, f.used));
        f.arenas[f.arena] = grown;
      }
      f.arenas[f.arena].set(words, f.used);
      var record = {arena: f.arena, at: f.used, size: words.length, draws: draws.slice(), issue: issue};
      f.used += words.length;
      var entry = [null, record];
      f.now.push(entry);
      if (f.same && f.matches(entry)) {
        f.held.push(null, entry);
        return;
      }
      f.release();
      f.issueRecord(record);
    },

    issueRecord: function(record) {
      var words = OrvaneFrame.arenas[record.arena];
      record.issue(words.subarray(record.at, record.at + record.size), record.draws);
    },

    sameRecord: function(a, b) {
      if (a.size !== b.size || a.draws.length !== b.draws.length) return false;
      for (var i = 0; i < a.draws.length; i++) {
        if (a.draws[i] !== b.draws[i]) return false;
      }
      var x = OrvaneFrame.arenas[a.arena], y = OrvaneFrame.arenas[b.arena];
      for (i = 0; i < a.size; i++) {
        if (x[a.at + i] !== y[b.at + i]) return false;
      }
      return true;
    },

    // Issues the held calls: this frame is not the last one shown.
    release: function() {
      var f = OrvaneFrame, held = f.held;
      f.same = false;
      for (var i = 0; i < held.length; i += 2) {
        var entry = held[i + 1];
        if (entry[0] === null) f.issueRecord(entry[1]);
        else entry[0].apply(held[i], entry.slice(1));
      }
      held.length = 0;
    },

    // At the buffer swap: a frame that matched the last shown one throughout, itself a repeat, is dropped.
    end: function(context) {
      var f = OrvaneFrame;
      var resized = context.drawingBufferWidth !== f.width || context.drawingBufferHeight !== f.height;
      var repeat = f.same && f.comparable && !resized && f.last && f.now.length === f.last.length;
      // The test page may ask for every frame, to count the draws of each (test_hooks.js).
      if (repeat && f.repeated && !window.orvaneSendRepeats) {
        f.held.length = 0;
        f.skipped++;
      } else {
        f.release();
        f.repeated = !!repeat;
        f.last = f.comparable ? f.now : null;
        f.arena = 1 - f.arena;
        f.width = context.drawingBufferWidth;
        f.height = context.drawingBufferHeight;
      }
      f.now = [];
      f.used = 0;
      f.same = true;
      f.comparable = true;
    },

    // A context made anew, or a page shown again, starts from a frame that is drawn.
    forget: function() {
      OrvaneFrame.last = null;
    },
  },
});
