// SPDX-License-Identifier: MIT
// The page's buttons as the program's keys: a button held by a mouse, a pen or
// a finger is its key held down, handed to the browser SDL as the keyboard's
// events are, so the program sees it in key_state like the key itself.
// Appended to the generated script, where SDL is in scope.
(function () {
  var send = Module.orvane.keys.send;

  // The pointers holding each key: the key goes up when the last one lets go.
  var holding = {};

  function press(button, event) {
    var name = button.dataset.key;
    // No preventDefault here: Firefox then turns only the first of the fingers that land (or lift) in
    // one touch event into pointer events. The focus stays put by the mousedown's, the text by the CSS.
    // A finger is captured by the button it touched; without that, sliding off lets go as a mouse does.
    if (button.hasPointerCapture && button.hasPointerCapture(event.pointerId)) button.releasePointerCapture(event.pointerId);
    var pointers = holding[name] || (holding[name] = {});
    if (pointers[event.pointerId]) return;
    var first = Object.keys(pointers).length === 0;
    pointers[event.pointerId] = true;
    button.classList.add('held');
    if (first) send(name, true);
  }

  function release(button, event) {
    var name = button.dataset.key, pointers = holding[name];
    if (!pointers || !pointers[event.pointerId]) return;
    delete pointers[event.pointerId];
    if (Object.keys(pointers).length) return;
    button.classList.remove('held');
    send(name, false);
  }

  var buttons = document.querySelectorAll('button[data-key]');
  for (var i = 0; i < buttons.length; i++) {
    (function (button) {
      button.addEventListener('pointerdown', function (event) { press(button, event); });
      ['pointerup', 'pointerleave', 'pointercancel'].forEach(function (type) {
        button.addEventListener(type, function (event) { release(button, event); });
      });
      // A long touch would open the context menu, and a mouse press (or a tap's) would take the focus.
      button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
    })(buttons[i]);
  }
})();
