// SPDX-License-Identifier: MIT
// The page's life as the program's loop sees it.
// - The browser SDL listens for the window's "unload", to tell the program to
//   quit as the page goes. No page may keep such a listener and still enter the
//   browser's back/forward cache, and the program has nothing to save: it goes.
//   So the listener is left out.
// - While the page is hidden, or its WebGL context lost, the loop waits
//   (frame_yield.cpp); here it is told to go on once the page is shown again
//   and the GL layer has made its context anew (src/web/gl/context_loss.js).
mergeInto(LibraryManager.library, {
  $OrvaneLifecycle__deps: ['$OrvaneContextLoss', '$OrvaneFrame'],
  $OrvaneLifecycle: {
    resume: function() {
      if (document.hidden || Module.orvaneContextLost || !Module.orvaneResume) return;
      // The page shown again is drawn again, whatever the browser kept of its canvas.
      OrvaneFrame.forget();
      var resume = Module.orvaneResume;
      Module.orvaneResume = null;
      resume();
    },
    watch: function() {
      document.addEventListener('visibilitychange', OrvaneLifecycle.resume);
      OrvaneContextLoss.watch(Module.canvas, OrvaneLifecycle.resume);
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
