// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "info/info_screen.h"
#include "keys.h"

// Holds sets of keys and checks that held_choice() gives the lowest of the main keyboard's 1, 2
// and 3, or 0 when only other keys, keypad digits included, are down.
TEST(InfoChoice, LowestHeldDigitOfTheMainKeyboardWins)
{
    struct Case {
        std::initializer_list<SDLKey> held;
        int choice;
    };
    const Case cases[] = {
        {{}, 0},
        {{SDLK_1}, 1},
        {{SDLK_2}, 2},
        {{SDLK_3}, 3},
        {{SDLK_1, SDLK_3}, 1},
        {{SDLK_2, SDLK_3}, 2},
        {{SDLK_KP1, SDLK_KP2, SDLK_KP3}, 0},
        {{SDLK_4, SDLK_0, SDLK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        HeldKeys keys(c.held);
        EXPECT_EQ(held_choice(), c.choice);
    }
}
