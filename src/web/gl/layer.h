// SPDX-License-Identifier: MIT
#pragma once

#include "web/gl/fixed_function.h"
#include "web/gl/frame_sender.h"
#include "web/gl/texture_keeper.h"

// The GL layer's one instance of each part, which the GL calls act on.
FixedFunction& fixed_function();
FrameSender& frame_sender();
TextureKeeper& texture_keeper();

// The calls of the browser SDL's stand-ins (src/web/sdl/frame_yield.cpp), which declare them too.
extern "C" {
// At the buffer swap: the frame recorded goes to WebGL, unless it repeats the last one sent.
void orvane_gl_send_frame();
// Once the program may draw again after a wait (a hidden page, a lost context): a context made
// anew gets the layer's objects, textures and last frame again; otherwise the next frame is sent.
void orvane_gl_drawable_again();
}
