// SPDX-License-Identifier: MIT
// The headset's controllers as the program's keys, beside the gestures
// (gestures.js): each input of the table holds its key for as long as it is
// held, read at each headset frame (headset.js), and letting go lets go. The
// inputs are those of the WebXR "xr-standard" gamepad: axes 2 and 3 are the
// thumbstick (forward is negative), buttons 4 and 5 the A and B (right hand) or
// X and Y (left hand) buttons. The trigger (0) and the grip (1) are left to the
// headset's own use. The keys are written into SDL's key state as the gestures
// write theirs, where no key or button of the page holds the same key.
// Appended to the generated script, where SDL and HEAP8 are in scope.
var OrvaneControllers = (function () {
  // How far a stick leans before it holds anything, of its full reach 1.
  var DEAD_ZONE = 0.3;
  // Hand, "axis" or "button", its index, the way an axis leans (+1 or -1), the key.
  var TABLE = [
    ['left', 'axis', 2, +1, 'right'], ['left', 'axis', 2, -1, 'left'],
    ['left', 'axis', 3, -1, 'up'], ['left', 'axis', 3, +1, 'down'],
    ['right', 'axis', 2, +1, 'q'], ['right', 'axis', 2, -1, 'a'],
    ['right', 'axis', 3, -1, 'w'], ['right', 'axis', 3, +1, 's'],
    ['right', 'button', 4, 0, 'e'], ['right', 'button', 5, 0, 'd'],
    ['left', 'button', 4, 0, 'keypad 0'],
  ];
  var holding = {};

  // The keys that the controllers' inputs hold now.
  function held(sources) {
    var keys = {};
    Array.prototype.forEach.call(sources || [], function (source) {
      var pad = source.gamepad;
      if (!pad) return;
      TABLE.forEach(function (row) {
        if (row[0] !== source.handedness) return;
        var on = row[1] === 'axis' ? (pad.axes[row[2]] || 0) * row[3] > DEAD_ZONE
                                   : !!(pad.buttons[row[2]] && pad.buttons[row[2]].pressed);
        if (on) keys[row[4]] = true;
      });
    });
    return keys;
  }

  function hold(keys) {
    var state = SDL.keyboardState;
    if (!state) return;
    Object.keys(holding).concat(Object.keys(keys)).forEach(function (name) {
      var code = OrvanePage.keys.code(name);
      if (!(code in SDL.keyboardMap)) HEAP8[state + code] = keys[name] ? 1 : 0;
    });
    holding = keys;
  }

  return {
    TABLE: TABLE,
    DEAD_ZONE: DEAD_ZONE,
    // At each headset frame, the session's input sources.
    poll: function (sources) { hold(held(sources)); },
    letGo: function () { hold({}); },
  };
})();
