// SPDX-License-Identifier: MIT
// A browser shows a frame and delivers keys only when the program hands
// control back to it. The paced loop does that in its SDL_Delay; a frame that
// overran its 10 ms waits for nothing, so its buffer swap yields instead.
// While the page is hidden, or its WebGL context lost, the program waits where
// it handed control back, with no timer running, and goes on when it can draw
// again: the paced loop then starts its schedule afresh, with no catch-up.
#include <SDL/SDL.h>
#include <emscripten.h>

static bool yielded_since_swap = false;

// The GL layer's (src/web/gl/layer.h): the frame sent at the swap, and drawing again after a wait.
extern "C" void orvane_gl_send_frame();
extern "C" void orvane_gl_go_on();

// Until src/web/sdl/page_lifecycle.js says the page can draw again.
EM_ASYNC_JS(void, wait_until_drawable, (),
            { await new Promise(function(resume) { Module.orvaneResume = resume; }); });

static void go_on_when_drawable()
{
    bool waited = false;
    for (; EM_ASM_INT({ return document.hidden || !!Module.orvaneContextLost; }); waited = true)
        wait_until_drawable();
    if (waited) orvane_gl_go_on();
}

extern "C" {

void SDL_Delay(Uint32 ms)
{
    emscripten_sleep(ms);
    go_on_when_drawable();
    yielded_since_swap = true;
}

void SDL_GL_SwapBuffers()
{
    orvane_gl_send_frame();
    if (!yielded_since_swap) {
        emscripten_sleep(0);
        go_on_when_drawable();
    }
    yielded_since_swap = false;
}

} // extern "C"
