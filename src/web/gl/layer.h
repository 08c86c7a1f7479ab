// SPDX-License-Identifier: MIT
#pragma once

#include "web/gl/current_vertex.h"
#include "web/gl/fixed_function.h"
#include "web/gl/frame_sender.h"
#include "web/gl/texture_keeper.h"
#include "web/gl/vertex_upload.h"

// The GL layer's one instance. The recorder's parts, which the GL entry points
// (gl_calls.cpp) act on: the fixed-function state, the current vertex, the
// frames recorded and the last one sent, the textures kept. The replayer's
// (webgl_replay.cpp): what the backend's vertex buffers hold.
struct GlLayer {
    FixedFunction state;
    CurrentVertex current;
    FrameSender frames;
    TextureKeeper textures;
    VertexBuffers buffers;
};

// Made at its first use, in gl_calls.cpp.
GlLayer& gl_layer();

// The calls of the browser SDL's stand-ins (src/web/sdl/frame_yield.cpp), which declare them too.
extern "C" {
// At the buffer swap: the frame recorded goes to WebGL, unless it repeats the last one sent.
void orvane_gl_send_frame();
// Once the program may draw again after a wait (a hidden page, a lost context): a context made
// anew gets the layer's objects, textures and last frame again; otherwise the next frame is sent.
void orvane_gl_drawable_again();
}
