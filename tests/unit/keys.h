// SPDX-License-Identifier: MIT
#pragma once

#include <SDL/SDL.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/key_state.h"

// The twelve keys a scene acts on besides keypad 0: the six turning keys, the
// four arrows, keypad + and -; with their names for the tests' traces.
struct SceneKey {
    SDLKey key;
    const char* name;
};
inline const SceneKey scene_keys[] = {{SDLK_q, "q"},         {SDLK_a, "a"},         {SDLK_w, "w"},
                                      {SDLK_s, "s"},         {SDLK_e, "e"},         {SDLK_d, "d"},
                                      {SDLK_RIGHT, "right"}, {SDLK_LEFT, "left"},   {SDLK_UP, "up"},
                                      {SDLK_DOWN, "down"},   {SDLK_KP_PLUS, "kp+"}, {SDLK_KP_MINUS, "kp-"}};

// The names of the keys, "kp0" for keypad 0, the SDL key number for any other.
inline std::string key_names(const std::vector<SDLKey>& keys)
{
    std::string names;
    for (SDLKey k : keys) {
        std::string name = k == SDLK_KP0 ? "kp0" : std::to_string(int(k));
        for (const SceneKey& s : scene_keys)
            if (s.key == k) name = s.name;
        names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

// Each scene key alone, and the given keys together, each set with keypad 0:
// what keypad 0 must win over.
inline std::vector<std::vector<SDLKey>> with_keypad_0(std::initializer_list<SDLKey> together)
{
    std::vector<std::vector<SDLKey>> sets = {together};
    for (const SceneKey& k : scene_keys) sets.push_back({k.key});
    for (std::vector<SDLKey>& set : sets) set.push_back(SDLK_KP0);
    return sets;
}

// A key-state array of the test's own, installed as key_state.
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
