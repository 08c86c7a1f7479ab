// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "shell/context_report.h"

namespace {

GlFramebuffer gl_of(int red, int green, int blue, int alpha, int depth, int sample_buffers, int samples)
{
    GlFramebuffer gl;
    gl.red_bits = red;
    gl.green_bits = green;
    gl.blue_bits = blue;
    gl.alpha_bits = alpha;
    gl.depth_bits = depth;
    gl.sample_buffers = sample_buffers;
    gl.samples = samples;
    return gl;
}

const int u = gl_unknown;

} // namespace

TEST(ContextReport, ATryWithFewerSamplesThanAskedForIsGivenUp)
{
    struct Case {
        int asked;
        GlFramebuffer gl;
        bool kept;
        const char* line;
    };
    const Case cases[] = {
        // Classic SDL on llvmpipe: the visual has what was asked for.
        {4, gl_of(8, 8, 8, 8, 32, 1, 4), true, ""},
        // The compatibility library's 16-sample frame buffer object failed: the window has none.
        {16, gl_of(8, 8, 8, 8, 24, 0, 0), false, "Got 0 x multisampling instead of 16."},
        {8, gl_of(8, 8, 8, 8, 24, 1, 4), false, "Got 4 x multisampling instead of 8."},
        {2, gl_of(8, 8, 8, 8, 24, 1, 4), true, ""},
        {0, gl_of(5, 6, 5, 0, 16, 0, 0), true, ""},
        // No sample buffers: whatever GL_SAMPLES holds does not count.
        {2, gl_of(8, 8, 8, 8, 24, 0, 4), false, "Got 0 x multisampling instead of 2."},
        // A GL that does not know the names is taken at SDL's word.
        {16, gl_of(u, u, u, u, u, u, u), true, ""},
    };
    for (const Case& c : cases) {
        const TryVerdict verdict = judge_try(c.asked, c.gl);
        EXPECT_EQ(verdict.kept, c.kept) << c.asked << " asked";
        EXPECT_EQ(verdict.line, c.line) << c.asked << " asked";
    }
}

TEST(ContextReport, TheGlsValuesWinOverSdlsAnswers)
{
    using Lines = std::array<std::string, 4>;
    struct Case {
        SdlContext sdl;
        GlFramebuffer gl;
        Lines lines;
    };
    const Case cases[] = {
        // Classic SDL: both agree, so the lines are what SDL says.
        {{32, 32, 1, 1, 4},
         gl_of(8, 8, 8, 8, 32, 1, 4),
         {"Frame buffer size: 32 / 32", "Depth buffer size: 32 / 24", "Got doublebuffering",
          "Got 4 x multisampling"}},
        // The compatibility library answers no buffer size and the samples asked for,
        // while the GL draws into its 4-sample frame buffer object.
        {{0, 32, 1, 1, 16},
         gl_of(8, 8, 8, 8, 24, 1, 4),
         {"Frame buffer size: 32 / 32", "Depth buffer size: 24 / 24", "Got doublebuffering",
          "Got 4 x multisampling"}},
        {{0, 32, 1, 1, 16},
         gl_of(8, 8, 8, 8, 32, 0, 0),
         {"Frame buffer size: 32 / 32", "Depth buffer size: 32 / 24", "Got doublebuffering",
          "Didn't get multisampling"}},
        // 16-bit colour without alpha, single-buffered, multisampled where SDL says not.
        {{16, 16, 0, 0, 0},
         gl_of(5, 6, 5, 0, 16, 1, 2),
         {"Frame buffer size: 16 / 32", "Depth buffer size: 16 / 24", "Couldn't get doublebuffering",
          "Got 2 x multisampling"}},
        // A GL that does not tell: SDL's answers as they are.
        {{32, 24, 1, 1, 0},
         gl_of(u, u, u, u, u, u, u),
         {"Frame buffer size: 32 / 32", "Depth buffer size: 24 / 24", "Got doublebuffering",
          "Got 0 x multisampling"}},
        {{16, 24, 1, 0, 0},
         gl_of(5, 6, 5, u, 24, u, u),
         {"Frame buffer size: 16 / 32", "Depth buffer size: 24 / 24", "Got doublebuffering",
          "Didn't get multisampling"}},
    };
    for (const Case& c : cases) EXPECT_EQ(report_lines(c.sdl, c.gl, 32, 24), c.lines);
}
