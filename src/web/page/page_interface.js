// SPDX-License-Identifier: MIT
// The one channel between the page and the program, on the page's side; the
// program's side is page_interface.h. Every field the page and the program
// share is here, and nothing else of Module is theirs. Put ahead of the
// generated script's own code (a --pre-js), so it is there before the page's
// scripts and the program run. The page's scripts, the program's JS and its
// EM_JS name it OrvanePage; it is Module.orvane too, for whoever holds only
// Module (the browser's console, the tests).
var OrvanePage = Module.orvane = {
  // The page tells the program; it reads these once at each buffer swap.
  // The view chosen (views.js), by its name; null until the page has chosen.
  view: null,
  // The program's table of the views' names, in its order (page_interface.h's view_names), given at its first
  // read of the page's inputs.
  views: null,
  // The next frame is sent even where it repeats the last one (picture.js); the program clears it as it sends.
  frameWanted: false,
  // The headset view shows the frame (headset.js): the program replays it as it drew it, and puts each frame
  // sent onto the headset's screen.
  headset: false,
  // The WebGL context is lost, and the contexts made anew so far (page_lifecycle.js).
  contextLost: false,
  contextsMade: 0,
  // The program waits for the page (a hidden page, a lost context): the function that lets it go on,
  // null while it does not wait.
  resume: null,

  // The program tells the page; each is the page's function, or null.
  // Called right after a frame is drawn, in the same task, while the canvas still holds it (picture.js).
  frameSent: null,
  // Called with the address of SDL's key state at the program's read of it, once per frame: the page's
  // gestures write the keys they hold for that frame into it (gestures.js).
  holdKeys: null,

  // The page's own: the program's keys as the keyboard's events name them (key_events.js), for the page's
  // buttons and gestures.
  keys: null,
  // The page's own: ends the headset view, saying why (headset.js), for the page's words on the program's end.
  leaveHeadset: null,
};
