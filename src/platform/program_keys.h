// SPDX-License-Identifier: MIT
#pragma once

#include <SDL/SDL.h>
#include <initializer_list>
#include <vector>

#include "platform/key_state.h"

// The keys the program reads, in one table for those who hold or report them
// (the unit tests, the benchmarks, and the test build's capture, whose bits of
// held keys follow this order); the program reads each by its SDLK_ name.
struct ProgramKey {
    SDLKey key;
    const char* name;
    // Moves the camera or turns a view angle while held in a scene (keypad 0 resets them instead).
    bool moves;
};
inline constexpr ProgramKey program_keys[] = {
    {SDLK_1, "1", false},         {SDLK_2, "2", false},          {SDLK_3, "3", false},
    {SDLK_q, "q", true},          {SDLK_a, "a", true},           {SDLK_w, "w", true},
    {SDLK_s, "s", true},          {SDLK_e, "e", true},           {SDLK_d, "d", true},
    {SDLK_UP, "up", true},        {SDLK_DOWN, "down", true},     {SDLK_LEFT, "left", true},
    {SDLK_RIGHT, "right", true},  {SDLK_KP0, "kp0", false},      {SDLK_KP_PLUS, "kp+", true},
    {SDLK_KP_MINUS, "kp-", true}, {SDLK_ESCAPE, "escape", false}};

// A key-state array of one's own, installed as key_state while it lives, with the keys given held.
struct HeldKeys {
    Uint8 keys[SDLK_LAST] = {};

    explicit HeldKeys(std::initializer_list<SDLKey> held = {}) : HeldKeys(std::vector<SDLKey>(held)) {}
    explicit HeldKeys(const std::vector<SDLKey>& held)
    {
        for (SDLKey k : held) keys[k] = 1;
        key_state = keys;
    }
    ~HeldKeys() { key_state = nullptr; }
};
