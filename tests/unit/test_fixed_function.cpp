// SPDX-License-Identifier: MIT
// The browser build's fixed-function layer, built natively: GL's stack depths,
// the errors GL records for what the layer refuses, and when a draw sees a
// changed state.
#include <gtest/gtest.h>

#include <functional>

#include "web/gl/fixed_function.h"

// Reads one value through get_integer and expects the name to be known. A refused call leaves the
// target as it was, so -1 comes back and the caller's comparison fails as well.
static GLint integer(const FixedFunction& gl, GLenum pname)
{
    GLint value = -1;
    EXPECT_TRUE(gl.get_integer(pname, &value)) << pname;
    return value;
}

// The version of the draw state, as a draw sees it.
static std::uint32_t version_of(FixedFunction& gl)
{
    // The returned state is dropped here, but the call can still record an error: with fog on and
    // not linear it gives null and GL_INVALID_OPERATION, which a later take_error would then
    // report.
    gl.draw_state();
    return gl.state_version();
}

TEST(FixedFunction, StacksHoldGLsDepthsAndReportOverAndUnderflow)
{
    struct Case {
        GLenum mode, depth_name, max_name;
        int max_depth;
    };
    for (const Case c : {Case{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH, 32},
                         Case{GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH, 2}}) {
        // A new object for each mode, so both stacks start at depth 1 and no error is pending.
        FixedFunction gl;
        gl.matrix_mode(c.mode);
        EXPECT_EQ(integer(gl, c.max_name), c.max_depth);
        EXPECT_EQ(integer(gl, c.depth_name), 1);
        // The one matrix on a new stack can't be popped. Reading the error also clears it, which
        // the GL_NO_ERROR check after the pushes relies on.
        gl.pop_matrix();
        EXPECT_EQ(gl.take_error(), GLenum(GL_STACK_UNDERFLOW)) << c.mode;
        // Counts from 1 because the stack already holds a matrix: 31 pushes fill the modelview
        // stack to 32, a single push fills the projection stack to 2.
        for (int i = 1; i < c.max_depth; ++i) gl.push_matrix();
        EXPECT_EQ(gl.take_error(), GLenum(GL_NO_ERROR)) << c.mode;
        EXPECT_EQ(integer(gl, c.depth_name), c.max_depth);
        // One push past the limit must record the overflow and leave the depth at its maximum.
        gl.push_matrix();
        EXPECT_EQ(gl.take_error(), GLenum(GL_STACK_OVERFLOW)) << c.mode;
        EXPECT_EQ(integer(gl, c.depth_name), c.max_depth);
        // The other stack is untouched.
        const GLenum other = c.mode == GL_MODELVIEW ? GL_PROJECTION_STACK_DEPTH : GL_MODELVIEW_STACK_DEPTH;
        EXPECT_EQ(integer(gl, other), 1);
    }
}

TEST(FixedFunction, APoppedMatrixIsThePushedOne)
{
    FixedFunction gl;
    // A diagonal scale by 2, 3 and 4, which lands in elements 0, 5 and 10. Different factors show
    // up a mixed-up axis, and all of them are exact as floats.
    const GLdouble scale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    gl.multiply(scale);
    gl.push_matrix();
    // Both calls change only the top copy. Element 12, the x translation, must be 0 again after
    // the pop.
    gl.translate(1, 1, 1);
    gl.load_identity();
    gl.pop_matrix();
    const DrawState* state = gl.draw_state();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->modelview[0], 2.0f);
    EXPECT_EQ(state->modelview[5], 3.0f);
    EXPECT_EQ(state->modelview[10], 4.0f);
    EXPECT_EQ(state->modelview[12], 0.0f);
    // The projection is still the identity, since multiply went to the modelview stack, the one
    // selected at the start.
    EXPECT_EQ(state->projection[0], 1.0f);
}

// What GL 1.x allows but the layer does not draw, and what GL itself refuses: an invalid enum, with the
// state left as it was.
TEST(FixedFunction, WhatItDoesNotCoverIsAnInvalidEnumAndChangesNothing)
{
    // The lambdas below hold these by reference. The last argument of fog is the number of values:
    // a colour given as 1 value is refused here, while 4 values are accepted in the fog tests
    // below.
    const GLfloat exp = GLfloat(GL_EXP), density = 0.5f, colour[4] = {1, 1, 1, 1};
    const std::pair<const char*, std::function<void(FixedFunction&)>> calls[] = {
        {"glMatrixMode(GL_TEXTURE)", [](FixedFunction& gl) { gl.matrix_mode(GL_TEXTURE); }},
        {"glEnable(GL_DEPTH_TEST)", [](FixedFunction& gl) { gl.set_enabled(GL_DEPTH_TEST, true); }},
        {"glEnable(GL_LIGHTING)", [](FixedFunction& gl) { gl.set_enabled(GL_LIGHTING, true); }},
        {"glFogi(GL_FOG_MODE, GL_EXP)", [&](FixedFunction& gl) { gl.fog(GL_FOG_MODE, &exp, 1); }},
        {"glFogf(GL_FOG_DENSITY)", [&](FixedFunction& gl) { gl.fog(GL_FOG_DENSITY, &density, 1); }},
        {"glFogf(GL_FOG_COLOR)", [&](FixedFunction& gl) { gl.fog(GL_FOG_COLOR, colour, 1); }},
        {"glBegin(GL_QUADS)", [](FixedFunction& gl) { EXPECT_FALSE(gl.begin(GL_QUADS)); }},
        {"glBegin(GL_POLYGON)", [](FixedFunction& gl) { EXPECT_FALSE(gl.begin(GL_POLYGON)); }},
    };
    for (const auto& call : calls) {
        FixedFunction gl;
        // Taken before the call, to compare with the version after the refusal.
        const std::uint32_t version = version_of(gl);
        call.second(gl);
        EXPECT_EQ(gl.take_error(), GLenum(GL_INVALID_ENUM)) << call.first;
        EXPECT_EQ(integer(gl, GL_MATRIX_MODE), GL_MODELVIEW) << call.first;
        EXPECT_EQ(integer(gl, GL_FOG_MODE), GL_EXP) << call.first;
        EXPECT_EQ(version_of(gl), version) << call.first;
        // No bracket was opened.
        EXPECT_FALSE(gl.end()) << call.first;
    }
    FixedFunction gl;
    // 7 is a marker: a refused query must not write to its target.
    GLint value = 7;
    EXPECT_FALSE(gl.get_integer(GL_VIEWPORT, &value));
    EXPECT_EQ(value, 7);
}

TEST(FixedFunction, OnlyVerticesAndTheirAttributesBelongInsideTheBrackets)
{
    const GLfloat start = 1;
    // Multiplying by the identity still counts as a change of version outside the brackets, so an
    // unchanged version here shows that the call was refused.
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::pair<const char*, std::function<void(FixedFunction&)>> calls[] = {
        {"glBegin", [](FixedFunction& gl) { EXPECT_FALSE(gl.begin(GL_LINES)); }},
        {"glMatrixMode", [](FixedFunction& gl) { gl.matrix_mode(GL_PROJECTION); }},
        {"glPushMatrix", [](FixedFunction& gl) { gl.push_matrix(); }},
        {"glLoadIdentity", [](FixedFunction& gl) { gl.load_identity(); }},
        {"glTranslated", [](FixedFunction& gl) { gl.translate(1, 0, 0); }},
        {"glMultMatrixd", [&](FixedFunction& gl) { gl.multiply(identity); }},
        {"glEnable(GL_FOG)", [](FixedFunction& gl) { gl.set_enabled(GL_FOG, true); }},
        {"glFogf(GL_FOG_START)", [&](FixedFunction& gl) { gl.fog(GL_FOG_START, &start, 1); }},
    };
    for (const auto& call : calls) {
        FixedFunction gl;
        // Both versions are read outside the brackets, before begin and after end, so the draw
        // state is never asked for while a bracket is open.
        const std::uint32_t version = version_of(gl);
        ASSERT_TRUE(gl.begin(GL_TRIANGLE_STRIP));
        call.second(gl);
        EXPECT_EQ(gl.take_error(), GLenum(GL_INVALID_OPERATION)) << call.first;
        // A refused call, a nested begin included, must leave the outer bracket open, so this end
        // still succeeds.
        EXPECT_TRUE(gl.end()) << call.first;
        EXPECT_EQ(version_of(gl), version) << call.first;
        EXPECT_EQ(integer(gl, GL_MATRIX_MODE), GL_MODELVIEW) << call.first;
        EXPECT_EQ(integer(gl, GL_MODELVIEW_STACK_DEPTH), 1) << call.first;
    }
    FixedFunction gl;
    EXPECT_FALSE(gl.end());
    EXPECT_EQ(gl.take_error(), GLenum(GL_INVALID_OPERATION));
}

TEST(FixedFunction, TheFirstErrorIsKeptUntilRead)
{
    FixedFunction gl;
    // Two errors in a row: the underflow is kept, the invalid enum from matrix_mode is dropped,
    // and one read leaves nothing pending.
    gl.pop_matrix();
    gl.matrix_mode(GL_TEXTURE);
    EXPECT_EQ(gl.take_error(), GLenum(GL_STACK_UNDERFLOW));
    EXPECT_EQ(gl.take_error(), GLenum(GL_NO_ERROR));
}

// GL's initial fog is exponential, which is not drawn: fog on before the program sets linear fog is refused.
TEST(FixedFunction, FogIsDrawnOnlyWhenLinear)
{
    FixedFunction gl;
    // Enabling fog is accepted; the refusal comes only when the draw state is asked for. Fog stays
    // on, so setting the linear mode below is enough to make drawing possible again.
    gl.set_enabled(GL_FOG, true);
    EXPECT_EQ(gl.draw_state(), nullptr);
    EXPECT_EQ(gl.take_error(), GLenum(GL_INVALID_OPERATION));
    // Red is in range and stays 0.25, green -1 becomes 0 and blue 3 becomes 1.
    const GLfloat linear = GLfloat(GL_LINEAR), start = 2, end = 9, colour[4] = {0.25f, -1, 3, 0.5f};
    gl.fog(GL_FOG_MODE, &linear, 1);
    gl.fog(GL_FOG_START, &start, 1);
    gl.fog(GL_FOG_END, &end, 1);
    gl.fog(GL_FOG_COLOR, colour, 4);
    const DrawState* state = gl.draw_state();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(gl.take_error(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(state->fog, 1);
    EXPECT_EQ(state->fog_start, 2.0f);
    EXPECT_EQ(state->fog_end, 9.0f);
    // Clamped as GL takes a colour.
    EXPECT_EQ(state->fog_colour[0], 0.25f);
    EXPECT_EQ(state->fog_colour[1], 0.0f);
    EXPECT_EQ(state->fog_colour[2], 1.0f);
}

// The command list adds a state where the version changes: every call that changes what a draw is made under
// must change it, and a call that changes nothing may keep it.
TEST(FixedFunction, TheVersionChangesWithWhatADrawIsMadeUnder)
{
    const GLfloat start = 3, grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const GLdouble m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Some of these leave the values equal, such as loading the identity over an identity, and
    // must still change the version. Enabling fog alone is not in the list: with the initial mode,
    // version_of would record an error and the last check would fail.
    const std::pair<const char*, std::function<void(FixedFunction&)>> changing[] = {
        {"glLoadIdentity", [](FixedFunction& gl) { gl.load_identity(); }},
        {"glMultMatrixd", [&](FixedFunction& gl) { gl.multiply(m); }},
        {"glTranslated", [](FixedFunction& gl) { gl.translate(0, 0, -1); }},
        {"glPopMatrix", [](FixedFunction& gl) { gl.pop_matrix(); }},
        {"projection glLoadIdentity",
         [](FixedFunction& gl) { gl.matrix_mode(GL_PROJECTION), gl.load_identity(); }},
        {"glEnable(GL_TEXTURE_2D)", [](FixedFunction& gl) { gl.set_enabled(GL_TEXTURE_2D, true); }},
        {"glFogfv(GL_FOG_COLOR)", [&](FixedFunction& gl) { gl.fog(GL_FOG_COLOR, grey, 4); }},
        {"glFogf(GL_FOG_START)", [&](FixedFunction& gl) { gl.fog(GL_FOG_START, &start, 1); }},
    };
    for (const auto& call : changing) {
        FixedFunction gl;
        // Gives glPopMatrix a matrix to pop; without it the call would underflow.
        gl.push_matrix();
        const std::uint32_t version = version_of(gl);
        call.second(gl);
        EXPECT_NE(version_of(gl), version) << call.first;
        // Read after version_of, so an error from building the draw state is caught too.
        EXPECT_EQ(gl.take_error(), GLenum(GL_NO_ERROR)) << call.first;
    }
    FixedFunction gl;
    const std::uint32_t version = version_of(gl);
    // A push copies the top matrix and a mode change only selects a stack, so a draw would see the
    // same state.
    gl.push_matrix();
    gl.matrix_mode(GL_PROJECTION);
    EXPECT_EQ(version_of(gl), version);
}
