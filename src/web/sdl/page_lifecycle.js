// SPDX-License-Identifier: MIT
// The page's life as the program's loop sees it.
// - The browser SDL listens for the window's "unload", to tell the program to
//   quit as the page goes. No page may keep such a listener and still enter the
//   browser's back/forward cache, and the program has nothing to save: it goes.
//   So the listener is left out.
// - While the page is hidden, or its WebGL context lost, the loop waits
//   (frame_yield.cpp); here it is told to go on once the page is shown again
//   or the context is given back, where the GL layer makes its objects again
//   (src/web/gl/webgl_replay.cpp). A context may be taken away (a GPU reset,
//   too many contexts, a phone asleep) and is given back empty only where the
//   page asks to wait for it.
mergeInto(LibraryManager.library, {
  $OrvaneLifecycle: {
    resume: function() {
      var page = Module.orvane;
      if (document.hidden || page.contextLost || !page.resume) return;
      var resume = page.resume;
      page.resume = null;
      resume();
    },
    watch: function() {
      document.addEventListener('visibilitychange', OrvaneLifecycle.resume);
      Module.canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();
        Module.orvane.contextLost = true;
      });
      Module.canvas.addEventListener('webglcontextrestored', function() {
        Module.orvane.contextLost = false;
        Module.orvane.contextsMade += 1;
        OrvaneLifecycle.resume();
      });
    },
  },

  orvane_sdl_init: LibraryManager.library.SDL_Init,
  orvane_sdl_init__deps: LibraryManager.library.SDL_Init__deps,
  SDL_Init__deps: ['orvane_sdl_init', '$SDL', '$OrvaneLifecycle'],
  SDL_Init: function(flags) {
    // Not even added: the browser reports the listener as soon as it is.
    window.addEventListener = function(type) {
      if (type !== 'unload') return EventTarget.prototype.addEventListener.apply(window, arguments);
    };
    try {
      return _orvane_sdl_init(flags);
    } finally {
      delete window.addEventListener;
      OrvaneLifecycle.watch();
    }
  },
});
