// SPDX-License-Identifier: MIT
// The program reads its key state once per frame, at the frame's start: that
// is where the page's gestures decide which keys they hold for the frame
// (Module.orvane.holdKeys, src/web/page/page_interface.js).
mergeInto(LibraryManager.library, {
  SDL_GetKeyState__deps: ['SDL_GetKeyboardState', '$SDL'],
  SDL_GetKeyState: function() {
    var state = _SDL_GetKeyboardState(0);
    if (Module.orvane.holdKeys) Module.orvane.holdKeys(state);
    return state;
  },
});
