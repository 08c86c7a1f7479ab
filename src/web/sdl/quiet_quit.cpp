// SPDX-License-Identifier: MIT
// The browser SDL has nothing to shut down at the end but says so on standard
// output ("SDL_Quit called (and ignored)"); the desktop program prints nothing
// there when it quits. No audio is ever opened, so nothing is left undone.
#include <SDL/SDL.h>

extern "C" void SDL_Quit() {}
