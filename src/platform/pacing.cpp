// SPDX-License-Identifier: MIT
#include "platform/pacing.h"

#include <SDL/SDL.h>

void pace_frame(FramePacer& pacer)
{
    // The ticks are read after drawing, so drawing time shortens the wait.
    const std::uint32_t delay = pacer.delay_after_frame(SDL_GetTicks());
    if (delay > 0) SDL_Delay(delay);
}
