// SPDX-License-Identifier: MIT
// The browser SDL hands out its screen even when no WebGL context could be
// made, and the program would then draw into nothing. Here SDL_SetVideoMode
// fails instead, as SDL does on a desktop without GL: the program reports each
// attempt and ends, and the page explains. On a context made the GL layer's
// backend makes its objects, whose shaders then compile while start-up goes on.
// Making the context is start-up's longest step, so the call that makes it
// hands control back before the program goes on, and the page paints and
// takes input in between (an Asyncify import, cmake/web_page.cmake). Before and
// after making it, the test build's capture is told (src/web/capture: the test
// page makes the context its address asks for); the page users get has none.
mergeInto(LibraryManager.library, {
  orvane_sdl_set_video_mode: LibraryManager.library.SDL_SetVideoMode,
  orvane_sdl_set_video_mode__deps: LibraryManager.library.SDL_SetVideoMode__deps,
  SDL_SetVideoMode__deps: ['orvane_sdl_set_video_mode', '$SDL', '$stringToNewUTF8', 'orvane_webgl_make',
    '$Asyncify', '$safeSetTimeout', '$OrvaneExitStatus'],
  // SDL_SetVideoMode__sig stays the browser SDL's own (newer Emscripten's returns a pointer, 'p'); set again,
  // newer Emscripten warns of it.
  SDL_SetVideoMode: function(width, height, depth, flags) {
    function setMode() {
      var surface = _orvane_sdl_set_video_mode(width, height, depth, flags);
      if (!surface || !(flags & 0x04000000 /* SDL_OPENGL */) || Module.ctx) return surface;
      SDL.freeSurface(surface);
      // stringToNewUTF8, not allocateUTF8, which newer Emscripten no longer links in.
      SDL.errorMessage = stringToNewUTF8('no WebGL context could be made on the canvas');
      Module.webglMissing = true;
      return 0;
    }
    // Later modes are set on the context already made; the call that made it is resumed through
    // handleSleep, which then answers what it found.
    if (Module.ctx && Asyncify.state !== Asyncify.State.Rewinding) return setMode();
    return Asyncify.handleSleep(function(wakeUp) {
#if ORVANE_TEST_PARTS == 1
      _orvane_context_options();
#endif
      var surface = setMode();
      if (Module.ctx) {
        _orvane_webgl_make();
#if ORVANE_TEST_PARTS == 1
        _orvane_context_made();
#endif
      }
      // As SDL_Delay's wait: the program may end when it is resumed (no mode, no WebGL).
      safeSetTimeout(function() { wakeUp(surface); }, 0);
    });
  },
});
