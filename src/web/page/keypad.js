// SPDX-License-Identifier: MIT
// Keypad keys by where they sit, as SDL 1.2 on a desktop reports them: with
// NumLock off a browser names keypad 0 "Insert", keypad 8 "ArrowUp" and so on,
// and the browser SDL would take them for those keys. Appended to the
// generated script, where SDL is in scope.
(function () {
  // DOM key code -> SDL scancode of the keypad key.
  var keypad = {
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88,
    Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93, Numpad6: 94,
    Numpad7: 95, Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99
  };
  var byKeyCode = SDL.lookupKeyCodeForEvent;
  SDL.lookupKeyCodeForEvent = function (event) {
    var scancode = keypad[event.code];
    // Keys without a character are scancodes with bit 10 set in this SDL.
    return scancode === undefined ? byKeyCode(event) : scancode | 1 << 10;
  };
})();
