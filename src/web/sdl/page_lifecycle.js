// SPDX-License-Identifier: MIT
// The browser SDL listens for the window's "unload", to tell the program to
// quit as the page goes. No page may keep such a listener and still enter the
// browser's back/forward cache, and the program has nothing to save: it goes.
// So the listener is left out.
mergeInto(LibraryManager.library, {
  orvane_sdl_init: LibraryManager.library.SDL_Init,
  orvane_sdl_init__deps: LibraryManager.library.SDL_Init__deps,
  SDL_Init__deps: ['orvane_sdl_init', '$SDL'],
  SDL_Init__sig: LibraryManager.library.SDL_Init__sig || 'ii',
  SDL_Init: function(flags) {
    // Not even added: the browser reports the listener as soon as it is.
    window.addEventListener = function(type) {
      if (type !== 'unload') return EventTarget.prototype.addEventListener.apply(window, arguments);
    };
    try {
      return _orvane_sdl_init(flags);
    } finally {
      delete window.addEventListener;
    }
  },
});
