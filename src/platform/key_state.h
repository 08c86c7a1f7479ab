// SPDX-License-Identifier: MIT
#pragma once

#include <SDL/SDL.h>

// SDL's key-state array, one byte per key symbol, non-zero while held.
// Refreshed at the start of every frame; tests point it at their own array.
extern Uint8* key_state;

// True while the key is held in the current key_state.
inline bool key_held(SDLKey key)
{
    return key_state[key] != 0;
}
