// SPDX-License-Identifier: MIT
// What of a frame's vertices the replay uploads, built natively: which draws
// are drawn from an earlier draw's vertices, and which spans of each
// attribute's buffer are sent, so that every draw reads the list's vertices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web/gl/vertex_upload.h"

static const Viewport eye0{512, 0, 512, 576}, eye1{0, 0, 512, 576};

// A bracket's n vertices: x is i + at, colour and texture coordinate from `colour`.
static std::vector<WebVertex> vertices(std::size_t n, float at = 0, float colour = 0.5f)
{
    std::vector<WebVertex> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(WebVertex{float(i) + at, 1, 2, colour, 0, 1, 1, colour, 0});
    return v;
}

static DrawState state(float fog_end)
{
    DrawState s{};
    s.modelview[0] = s.modelview[5] = s.modelview[10] = s.modelview[15] = 1;
    s.fog_end = fog_end;
    return s;
}

// A bracket drawn in its own viewport and state, so that it is a draw of its own.
struct Drawn {
    GLenum mode;
    std::vector<WebVertex> given;
};

static Frame frame_of(const std::vector<Drawn>& drawn)
{
    Frame frame;
    std::uint32_t version = 0;
    for (const Drawn& d : drawn) {
        ++version;
        frame.bracket(d.mode, d.given.data(), d.given.size(), version % 2 ? eye0 : eye1, 0, state(float(version)),
                      version);
    }
    return frame;
}

TEST(VertexUpload, ADrawWithAnEarlierDrawsVerticesIsDrawnFromThem)
{
    std::vector<WebVertex> zero = vertices(4), minus_zero = zero;
    minus_zero[3].t = -0.0f;
    struct Case {
        const char* name;
        std::vector<Drawn> drawn;
        // Each draw: the draw whose vertices it is drawn from.
        std::vector<std::size_t> from;
    };
    const Case cases[] = {
        {"the second eye as the first", {{GL_LINES, zero}, {GL_LINES, zero}}, {0, 0}},
        {"one vertex apart", {{GL_LINES, zero}, {GL_LINES, vertices(4, 0.5f)}}, {0, 1}},
        {"-0 is not +0", {{GL_LINES, zero}, {GL_LINES, minus_zero}}, {0, 1}},
        {"a point's ends are not a line's",
         {{GL_POINTS, vertices(2)}, {GL_LINES, {zero[0], zero[0], zero[1], zero[1]}}},
         {0, 1}},
        {"fewer vertices", {{GL_LINES, zero}, {GL_LINES, vertices(2)}}, {0, 1}},
        {"another mode, the same vertices", {{GL_LINES, zero}, {GL_LINE_STRIP, zero}}, {0, 0}},
        {"the earliest of three", {{GL_LINES, zero}, {GL_LINES, zero}, {GL_LINES, zero}}, {0, 0, 0}},
        {"one between", {{GL_LINES, zero}, {GL_TRIANGLES, vertices(3)}, {GL_LINES, zero}}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Frame frame = frame_of(c.drawn);
        ASSERT_EQ(frame.draws().size(), c.drawn.size()) << c.name;
        std::vector<std::uint32_t> want;
        for (std::size_t i : c.from) want.push_back(frame.draws()[i].first);
        EXPECT_EQ(drawn_from(frame), want) << c.name;
    }
}

// Whether every draw of the frame reads from the buffers exactly the list's vertices, bit for bit.
static bool draws_read_the_list(const VertexBuffers& buffers, const Frame& frame,
                                const std::vector<std::uint32_t>& from)
{
    for (std::size_t i = 0; i < frame.draws().size(); ++i) {
        const Draw& d = frame.draws()[i];
        for (std::uint32_t j = 0; j < d.count; ++j) {
            const DrawVertex& v = frame.vertices()[d.first + j];
            const float* given[kAttributes] = {&v.v.x, &v.v.r, &v.v.s, &v.point_end};
            for (int a = 0; a < kAttributes; ++a) {
                const int n = kAttributeFloats[a];
                if (std::memcmp(buffers.data(Attribute(a)) + (from[i] + j) * n, given[a], n * sizeof(float)))
                    return false;
            }
        }
    }
    return true;
}

TEST(VertexUpload, OnlyWhatTheBuffersDoNotHoldIsUploaded)
{
    // Two eyes alike of 4 lines' vertices each (8 in all), at x from `at`, coloured `colour`.
    const auto eyes = [](float at, float colour) {
        const std::vector<WebVertex> v = vertices(4, at, colour);
        return frame_of({{GL_LINES, v}, {GL_LINES, v}});
    };
    const Frame larger = frame_of({{GL_LINES, vertices(10)}, {GL_POINTS, vertices(2)}});
    struct Step {
        const char* name;
        const Frame* frame;
        bool drop_before;
        bool made;
        std::uint32_t capacity;
        // The span uploaded of each attribute: position, colour, texture coordinate, point end.
        Span spans[kAttributes];
    };
    const Frame first = eyes(0, 0.5f), moved = eyes(1, 0.5f), recoloured = eyes(1, 0.25f);
    const Step steps[] = {
        // Eye 1 draws from eye 0's vertices; zeros (the point ends) are what a buffer made anew holds.
        {"the first frame", &first, false, true, 8, {{0, 4}, {0, 4}, {0, 4}, {0, 0}}},
        {"the same again", &first, false, false, 8, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"moved", &moved, false, false, 8, {{0, 4}, {0, 0}, {0, 0}, {0, 0}}},
        {"recoloured", &recoloured, false, false, 8, {{0, 0}, {0, 4}, {0, 4}, {0, 0}}},
        // Growing makes the buffers anew: twice the capacity where that holds the frame.
        {"more vertices", &larger, false, true, 16, {{0, 14}, {0, 14}, {0, 14}, {10, 4}}},
        {"a context made anew", &larger, true, true, 14, {{0, 14}, {0, 14}, {0, 14}, {10, 4}}},
        // Where the buffers already hold a vertex's bits from an earlier frame, they are not sent again.
        {"fewer again", &recoloured, false, false, 14, {{0, 4}, {0, 4}, {0, 4}, {0, 0}}},
    };
    VertexBuffers buffers;
    for (const Step& s : steps) {
        if (s.drop_before) buffers.drop();
        const std::vector<std::uint32_t> from = drawn_from(*s.frame);
        const VertexBuffers::Upload upload = buffers.upload_for(*s.frame, from);
        EXPECT_EQ(upload.made, s.made) << s.name;
        EXPECT_EQ(upload.capacity, s.capacity) << s.name;
        EXPECT_EQ(buffers.capacity(), s.capacity) << s.name;
        for (int a = 0; a < kAttributes; ++a) {
            EXPECT_EQ(upload.spans[a].first, s.spans[a].first) << s.name << ", attribute " << a;
            EXPECT_EQ(upload.spans[a].count, s.spans[a].count) << s.name << ", attribute " << a;
        }
        EXPECT_TRUE(draws_read_the_list(buffers, *s.frame, from)) << s.name;
    }
}
