// SPDX-License-Identifier: MIT
// The program's keys as the keyboard's events name them, for the page's
// buttons and gestures. Appended to the generated script, where SDL is in scope.
Module.orvane.keys = (function () {
  // Name -> the keyboard event of the key: keyCode, code, key, location (3 = keypad).
  var keys = {
    '1': [49, 'Digit1', '1', 0], '2': [50, 'Digit2', '2', 0], '3': [51, 'Digit3', '3', 0],
    q: [81, 'KeyQ', 'q', 0], a: [65, 'KeyA', 'a', 0], w: [87, 'KeyW', 'w', 0],
    s: [83, 'KeyS', 's', 0], e: [69, 'KeyE', 'e', 0], d: [68, 'KeyD', 'd', 0],
    up: [38, 'ArrowUp', 'ArrowUp', 0], down: [40, 'ArrowDown', 'ArrowDown', 0],
    left: [37, 'ArrowLeft', 'ArrowLeft', 0], right: [39, 'ArrowRight', 'ArrowRight', 0],
    'keypad +': [107, 'NumpadAdd', '+', 3], 'keypad -': [109, 'NumpadSubtract', '-', 3],
    'keypad 0': [96, 'Numpad0', '0', 3], escape: [27, 'Escape', 'Escape', 0]
  };
  function event(name, type) {
    var k = keys[name];
    return {type: type, keyCode: k[0], code: k[1], key: k[2], location: k[3], preventDefault: function () {}};
  }
  return {
    // Hands the key's press or release to the browser SDL as the keyboard's would be.
    send: function (name, down) { SDL.receiveEvent(event(name, down ? 'keydown' : 'keyup')); },
    // The key's index in SDL's key state.
    code: function (name) { return SDL.lookupKeyCodeForEvent(event(name, 'keydown')); }
  };
})();
