// SPDX-License-Identifier: MIT
// A browser shows a frame and delivers keys only when the program hands
// control back to it. The paced loop does that in its SDL_Delay; a frame that
// overran its 10 ms waits for nothing, so its buffer swap yields instead.
#include <SDL/SDL.h>
#include <emscripten.h>

static bool yielded_since_swap = false;

// Sends the draws that webgl_draw.js still holds.
extern "C" void orvane_webgl_send();

extern "C" {

void SDL_Delay(Uint32 ms)
{
    emscripten_sleep(ms);
    yielded_since_swap = true;
}

void SDL_GL_SwapBuffers()
{
    orvane_webgl_send();
    if (!yielded_since_swap) emscripten_sleep(0);
    yielded_since_swap = false;
}

} // extern "C"
