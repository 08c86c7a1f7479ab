// SPDX-License-Identifier: MIT
// The page's choice of view: the crossed pair as the program draws it, the
// pair parallel, red-cyan, or the left eye alone (the GL layer maps each eye,
// src/web/gl/presentation.h). The views are the buttons' (data-view), each
// named as in the program's table (src/web/page/page_interface.h). The choice
// is kept in local storage and in the address (?view=), and full screen shows
// the same canvas in it.
// Appended to the generated script.
(function () {
  var STORED = 'orvane-view';
  var buttons = document.querySelectorAll('button[data-view]');
  var NAMES = Array.prototype.map.call(buttons, function (button) { return button.dataset.view; });

  function stored() {
    try { return localStorage.getItem(STORED); } catch (e) { return null; }
  }

  function show(name) {
    Module.orvane.view = name;
    for (var i = 0; i < buttons.length; i++) {
      buttons[i].setAttribute('aria-pressed', buttons[i].dataset.view === name ? 'true' : 'false');
    }
  }

  // The address names the view, so that a link opens in it; the crossed pair, the default, needs no name.
  function address(name) {
    var query = new URLSearchParams(location.search);
    if (name === 'crossed') query.delete('view');
    else query.set('view', name);
    var search = query.toString();
    history.replaceState(history.state, '', location.pathname + (search ? '?' + search : '') + location.hash);
  }

  function choose(name) {
    show(name);
    try { localStorage.setItem(STORED, name); } catch (e) { /* a private window may keep nothing */ }
    address(name);
    var notice = document.getElementById('view-notice');
    notice.hidden = true;
  }

  var asked = new URLSearchParams(location.search).get('view');
  var first = asked !== null ? asked : (stored() || 'crossed');
  if (NAMES.indexOf(first) < 0) {
    var notice = document.getElementById('view-notice');
    notice.textContent = 'There is no view "' + first + '"; showing the crossed pair. The views are ' +
      NAMES.join(', ') + '.';
    notice.hidden = false;
    console.log(notice.textContent);
    first = 'crossed';
  }
  show(first);
  for (var i = 0; i < buttons.length; i++) {
    buttons[i].addEventListener('click', function (event) {
      choose(event.currentTarget.dataset.view);
      Module.canvas.focus();
    });
  }
})();
