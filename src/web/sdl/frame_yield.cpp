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

// Sends the draws that webgl_draw.js still holds.
extern "C" void orvane_webgl_send();

// The page's picture and clip (src/web/page/picture.js) take the frame just
// sent, in the same task: the browser may drop the drawing buffer once it shows it.
EM_JS(void, page_frame_sent, (), {
    if (Module.orvaneFrameSent) Module.orvaneFrameSent();
});

// Until src/web/sdl/page_lifecycle.js says the page can draw again.
EM_ASYNC_JS(void, wait_until_drawable, (),
            { await new Promise(function(resume) { Module.orvaneResume = resume; }); });

static void go_on_when_drawable()
{
    while (EM_ASM_INT({ return document.hidden || !!Module.orvaneContextLost; })) wait_until_drawable();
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
    orvane_webgl_send();
    page_frame_sent();
    if (!yielded_since_swap) {
        emscripten_sleep(0);
        go_on_when_drawable();
    }
    yielded_since_swap = false;
}

} // extern "C"
