// SPDX-License-Identifier: MIT
// A browser shows a frame and delivers keys only when the program hands
// control back to it. The paced loop does that in its SDL_Delay; a frame that
// overran its 10 ms waits for nothing, so its buffer swap yields instead.
// While the page is hidden, or its WebGL context lost, the program waits where
// it handed control back, with no timer running, and goes on when it can draw
// again: the paced loop then starts its schedule afresh, with no catch-up.
#include <SDL/SDL.h>
#include <emscripten.h>

#include "web/page/page_interface.h"

static bool yielded_since_swap = false;

// The GL layer's (src/web/gl/layer.h): the frame sent at the swap, and drawing again after a wait.
extern "C" void orvane_gl_send_frame();
extern "C" void orvane_gl_drawable_again();

static void wait_while_undrawable()
{
    bool waited = false;
    // src/web/sdl/page_lifecycle.js lets the wait go on once the page is shown or its context given back.
    for (; !page_drawable(); waited = true) wait_for_page();
    if (waited) orvane_gl_drawable_again();
}

extern "C" {

void SDL_Delay(Uint32 ms)
{
    emscripten_sleep(ms);
    wait_while_undrawable();
    yielded_since_swap = true;
}

void SDL_GL_SwapBuffers()
{
    orvane_gl_send_frame();
    if (!yielded_since_swap) {
        emscripten_sleep(0);
        wait_while_undrawable();
    }
    yielded_since_swap = false;
}

} // extern "C"
