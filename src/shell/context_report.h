// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

// What SDL_GL_GetAttribute answers about the window's context.
struct SdlContext {
    int buffer_size = 0;
    int depth_size = 0;
    int doublebuffer = 0;
    int multisample_buffers = 0;
    int multisample_samples = 0; // asked for only when multisample_buffers is non-zero
};

// A value glGetIntegerv left alone: a GL that does not know the name.
const int gl_unknown = -1;

// What the GL answers about the frame buffer bound for drawing. That is the
// window's own unless the SDL library draws into a frame buffer object of its
// own, as the compatibility library over SDL2 does.
struct GlFramebuffer {
    int red_bits = gl_unknown;
    int green_bits = gl_unknown;
    int blue_bits = gl_unknown;
    int alpha_bits = gl_unknown;
    int depth_bits = gl_unknown;
    int sample_buffers = gl_unknown;
    int samples = gl_unknown;
};

// The samples per pixel the GL draws with, 0 without multisampling, or
// gl_unknown when it does not say.
int gl_samples(const GlFramebuffer& gl);

// Whether a window that asked for `asked` samples is kept, and when it is
// not, the line that gives it up. A GL that does not tell is taken at SDL's word.
struct TryVerdict {
    bool kept;
    std::string line;
};
TryVerdict judge_try(int asked, const GlFramebuffer& gl);

// The four lines of the context report against the requests of 32 frame
// buffer and 24 depth bits: the GL's values wherever it gave them, SDL's
// answers elsewhere (and for double buffering, which only SDL knows of the window).
std::array<std::string, 4> report_lines(const SdlContext& sdl, const GlFramebuffer& gl, int requested_buffer_size,
                                        int requested_depth_size);
