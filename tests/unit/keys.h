// SPDX-License-Identifier: MIT
#pragma once

#include <SDL/SDL.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/program_keys.h"

// The names of the keys (program_keys.h), the SDL key number for any other.
inline std::string key_names(const std::vector<SDLKey>& keys)
{
    std::string names;
    for (SDLKey k : keys) {
        std::string name = std::to_string(int(k));
        for (const ProgramKey& p : program_keys)
            if (p.key == k) name = p.name;
        names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

// Each key that moves in a scene alone, and the given keys together, each set with keypad 0: what keypad 0
// must win over.
inline std::vector<std::vector<SDLKey>> with_keypad_0(std::initializer_list<SDLKey> together)
{
    std::vector<std::vector<SDLKey>> sets = {together};
    for (const ProgramKey& k : program_keys)
        if (k.moves) sets.push_back({k.key});
    for (std::vector<SDLKey>& set : sets) set.push_back(SDLK_KP0);
    return sets;
}
