// SPDX-License-Identifier: MIT
#include "shell/context_report.h"

#include <cstdio>

// A pattern with a single %i ignores b; text beyond 63 characters is cut off.
static std::string format(const char* pattern, int a, int b = 0)
{
    char line[64];
    snprintf(line, sizeof line, pattern, a, b);
    return line;
}

int gl_samples(const GlFramebuffer& gl)
{
    if (gl.sample_buffers == gl_unknown) return gl_unknown;
    if (gl.sample_buffers == 0) return 0;
    // This can still be gl_unknown, when the GL answered for the sample buffers but not for the
    // count.
    return gl.samples;
}

TryVerdict judge_try(int asked, const GlFramebuffer& gl)
{
    const int got = gl_samples(gl);
    // Unknown is tested by itself because -1 is below every request. Asked for 8, a known 4 is
    // refused and 16 is kept; asked for 0, every known count passes.
    if (got == gl_unknown || got >= asked) return {true, ""};
    return {false, format("Got %i x multisampling instead of %i.", got, asked)};
}

std::array<std::string, 4> report_lines(const SdlContext& sdl, const GlFramebuffer& gl, int requested_buffer_size,
                                        int requested_depth_size)
{
    int buffer_size = sdl.buffer_size;
    const int colour[] = {gl.red_bits, gl.green_bits, gl.blue_bits, gl.alpha_bits};
    bool colour_known = true;
    // One unknown channel rejects the whole sum, as its -1 would falsify the total: 8, 8, 8 and
    // unknown would add up to 23.
    for (int bits : colour) colour_known = colour_known && bits != gl_unknown;
    if (colour_known) buffer_size = colour[0] + colour[1] + colour[2] + colour[3];
    const int depth_size = gl.depth_bits != gl_unknown ? gl.depth_bits : sdl.depth_size;
    int samples = gl_samples(gl);
    bool multisampled = samples > 0;
    // Both values switch to SDL's answers together, so the flag and the count come from one
    // source.
    if (samples == gl_unknown) {
        multisampled = sdl.multisample_buffers != 0;
        samples = sdl.multisample_samples;
    }
    return {format("Frame buffer size: %i / %i", buffer_size, requested_buffer_size),
            format("Depth buffer size: %i / %i", depth_size, requested_depth_size),
            sdl.doublebuffer ? "Got doublebuffering" : "Couldn't get doublebuffering",
            multisampled ? format("Got %i x multisampling", samples) : "Didn't get multisampling"};
}
