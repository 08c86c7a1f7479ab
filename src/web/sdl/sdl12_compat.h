// SPDX-License-Identifier: MIT
// Included ahead of every source of the browser build. The browser SDL
// implements SDL 1.2's SDL_GetKeyState but its headers (SDL 1.3's) no longer
// declare it.
#pragma once

#include <SDL/SDL.h>

extern "C" Uint8* SDL_GetKeyState(int* numkeys);
