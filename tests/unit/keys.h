// SPDX-License-Identifier: MIT
#pragma once

#include <SDL/SDL.h>
#include <initializer_list>

#include "platform/key_state.h"

// A key-state array of the test's own, installed as key_state.
struct HeldKeys {
    Uint8 keys[SDLK_LAST] = {};

    explicit HeldKeys(std::initializer_list<SDLKey> held = {})
    {
        for (SDLKey k : held) keys[k] = 1;
        key_state = keys;
    }
    ~HeldKeys() { key_state = nullptr; }
};
