// SPDX-License-Identifier: MIT
#include "platform/events.h"

#include <SDL/SDL.h>

bool quit_requested()
{
    bool quit = false;
    SDL_Event event;
    // Keys act through key_state; events only tell when to stop.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) quit = true;
    }
    return quit;
}
