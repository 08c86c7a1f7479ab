// SPDX-License-Identifier: MIT
// Gestures on the canvas as the program's keys. The program reads its key
// state once per frame; at that read each gesture holds the keys of what it
// did since the frame before, so a gesture, like a held key, gives at most one
// step per frame:
// - a drag of one pointer, for each frame in which it moved that way: the right
//   and left arrows (orbit), up and down (raise and lower);
// - the wheel, a pinch, and a touchpad's pinch (a wheel with Ctrl): keypad -
//   and + (nearer and farther), the wheel's distance as a number of frames;
// - a drag of two fingers, or of a mouse with Shift: q and a sideways (angle 1),
//   w and s up and down (angle 2);
// - a double tap or double click: keypad 0 for one frame (the reset).
// The keys are written into SDL's key state itself, without events, and only
// where no key or button holds the same key, so all three may act at once.
// Appended to the generated script, where SDL and HEAP8 are in scope.
(function () {
  var canvas = Module.canvas;
  // CSS pixels a pointer moves before a drag begins, so that a tap moves nothing.
  var DEAD_ZONE = 8;
  // Motion of less than this in a frame is no motion; and an axis that moved less than half as far
  // as the other in that frame does not count, so that a sideways drag does not also raise.
  var LEAST = 0.5;
  // Wheel pixels per frame of keypad + or - (a wheel's notch is 100 pixels in most browsers).
  var WHEEL_STEP = 20, WHEEL_MOST = 100;
  // Two taps within this many milliseconds and pixels are a double tap.
  var DOUBLE_TAP_MS = 500, DOUBLE_TAP_PX = 30, TAP_MS = 500;

  var GESTURE_KEYS = ['left', 'right', 'up', 'down', 'q', 'a', 'w', 's', 'keypad +', 'keypad -', 'keypad 0'];
  var codes = null;

  // The pointers down on the canvas, by pointerId: where they are now, where they were at the last
  // frame's read and where they went down.
  var pointers = {};
  // Whether the pointers down have left their dead zone, and whether a finger was lifted from a
  // two-finger gesture: the rest then does nothing until all are up.
  var dragging = false, spent = false;
  var twoAtLastFrame = null;
  var wheel = 0, resetFrames = 0, lastTap = null;
  // The keys the gestures hold in the key state now.
  var holding = {};

  function down() { return Object.keys(pointers).map(function (id) { return pointers[id]; }); }

  function steps(dx, dy, names) {
    var held = [];
    if (Math.abs(dx) >= LEAST && 2 * Math.abs(dx) >= Math.abs(dy)) held.push(dx > 0 ? names[0] : names[1]);
    if (Math.abs(dy) >= LEAST && 2 * Math.abs(dy) >= Math.abs(dx)) held.push(dy < 0 ? names[2] : names[3]);
    return held;
  }

  function two(points) {
    var a = points[0], b = points[1];
    return {x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, spread: Math.hypot(a.x - b.x, a.y - b.y)};
  }

  // The keys of the pointers' motion since the last frame's read, once they drag.
  function moved() {
    var points = down();
    if (spent || !dragging) return [];
    if (points.length === 1) {
      var p = points[0];
      return steps(p.x - p.frameX, p.y - p.frameY, p.turns ? ['q', 'a', 'w', 's'] : ['right', 'left', 'up', 'down']);
    }
    if (points.length !== 2 || !twoAtLastFrame) return [];
    var now = two(points), spread = now.spread - twoAtLastFrame.spread;
    var dx = now.x - twoAtLastFrame.x, dy = now.y - twoAtLastFrame.y;
    // A frame is a pinch or a turn, whichever moved more, as fingers never move quite together.
    if (Math.abs(spread) >= LEAST && Math.abs(spread) >= Math.max(Math.abs(dx), Math.abs(dy))) {
      return [spread > 0 ? 'keypad -' : 'keypad +'];
    }
    return steps(dx, dy, ['q', 'a', 'w', 's']);
  }

  // The wheel's and the double tap's keys still to come, one frame's worth.
  function queued() {
    var held = [];
    if (wheel >= 1) {
      held.push('keypad +');
      wheel -= 1;
    } else if (wheel <= -1) {
      held.push('keypad -');
      wheel += 1;
    }
    if (resetFrames > 0) {
      held.push('keypad 0');
      resetFrames -= 1;
    }
    return held;
  }

  // Writes the gestures' keys into the key state, leaving those that a key or a button holds.
  function hold(state, names) {
    if (!codes) {
      codes = {};
      GESTURE_KEYS.forEach(function (name) { codes[name] = Module.orvane.keys.code(name); });
    }
    var next = {};
    names.forEach(function (name) { next[name] = true; });
    GESTURE_KEYS.forEach(function (name) {
      if (!next[name] && !holding[name]) return;
      var code = codes[name];
      if (!(code in SDL.keyboardMap)) HEAP8[state + code] = next[name] ? 1 : 0;
    });
    holding = next;
  }

  Module.orvane.holdKeys = function (state) {
    var held = moved();
    // A drag begins at the frame in which a pointer down has left its dead zone; the way through it is no
    // motion. Taken at the frame, not at each event: the fingers of one touch event come one event each.
    dragging = dragging || down().some(function (p) { return Math.hypot(p.x - p.startX, p.y - p.startY) > DEAD_ZONE; });
    hold(state, held.concat(queued()));
    var points = down();
    points.forEach(function (p) { p.frameX = p.x; p.frameY = p.y; });
    twoAtLastFrame = points.length === 2 ? two(points) : null;
  };

  // Lets go of all that the pointers hold, at once rather than at the next frame.
  function letGo() {
    pointers = {};
    dragging = false;
    spent = false;
    twoAtLastFrame = null;
    if (SDL.keyboardState) hold(SDL.keyboardState, []);
  }

  function place(event) {
    var box = canvas.getBoundingClientRect();
    return {x: event.clientX - box.left, y: event.clientY - box.top};
  }

  canvas.addEventListener('pointerdown', function (event) {
    // A finger is captured by what it touched; released, it leaves the canvas as a mouse does.
    if (canvas.hasPointerCapture && canvas.hasPointerCapture(event.pointerId)) {
      canvas.releasePointerCapture(event.pointerId);
    }
    var at = place(event);
    var count = down().length;
    if (count >= 2) return;
    pointers[event.pointerId] = {x: at.x, y: at.y, frameX: at.x, frameY: at.y, startX: at.x, startY: at.y,
                                 downAt: event.timeStamp, turns: event.shiftKey};
    if (count === 1) {
      // A second finger starts a two-finger gesture, with its own dead zone.
      dragging = false;
      down().forEach(function (p) { p.startX = p.x; p.startY = p.y; });
      twoAtLastFrame = two(down());
    }
    canvas.focus();
  });

  canvas.addEventListener('pointermove', function (event) {
    var p = pointers[event.pointerId];
    if (!p) return;
    var at = place(event);
    p.x = at.x;
    p.y = at.y;
  });

  function lifted(event) {
    var p = pointers[event.pointerId];
    if (!p) return;
    var count = down().length;
    var still = !dragging && Math.hypot(p.x - p.startX, p.y - p.startY) <= DEAD_ZONE;
    if (event.type === 'pointerup' && count === 1 && still && !spent && event.timeStamp - p.downAt < TAP_MS) {
      var tap = {x: p.x, y: p.y, at: event.timeStamp};
      if (lastTap && tap.at - lastTap.at < DOUBLE_TAP_MS &&
          Math.hypot(tap.x - lastTap.x, tap.y - lastTap.y) < DOUBLE_TAP_PX) {
        resetFrames = 1;
        lastTap = null;
      } else {
        lastTap = tap;
      }
    } else {
      lastTap = null;
    }
    if (count > 1) {
      // One finger of two lifted: the gesture ends, and the other does nothing until it lifts too.
      delete pointers[event.pointerId];
      spent = true;
      if (SDL.keyboardState) hold(SDL.keyboardState, []);
      return;
    }
    letGo();
  }
  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
    canvas.addEventListener(type, lifted);
  });
  // Leaving the canvas also drops the wheel's frames still to come.
  canvas.addEventListener('pointerleave', function () { wheel = 0; });

  canvas.addEventListener('wheel', function (event) {
    event.preventDefault();
    var pixels = event.deltaY * (event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 400 : 1);
    wheel = Math.max(-WHEEL_MOST, Math.min(WHEEL_MOST, wheel + pixels / WHEEL_STEP));
  }, {passive: false});

  // A long touch would open the context menu.
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
})();
