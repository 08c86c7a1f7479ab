// SPDX-License-Identifier: MIT
// The browser build's command list, built natively: what WebGL draws of each
// bracket, which brackets join one draw, which frames are sent, and what a
// context made anew gets again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web/gl/frame_sender.h"
#include "web/gl/texture_keeper.h"

// Vertex i of a bracket: its x is i, the rest tells the bracket apart.
static std::vector<WebVertex> vertices(std::size_t n, float tag = 0)
{
    std::vector<WebVertex> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(WebVertex{float(i), tag, 0, 1, 0.5f, 0.25f, 1, 0, 1});
    return v;
}

static const Viewport eye0{512, 0, 512, 576}, eye1{0, 0, 512, 576};

static DrawState state(float fog_end = 10)
{
    DrawState s{};
    s.modelview[0] = s.modelview[5] = s.modelview[10] = s.modelview[15] = 1;
    s.fog_end = fog_end;
    s.blend = 1;
    s.blend_source = GL_SRC_ALPHA;
    s.blend_destination = GL_ONE_MINUS_SRC_ALPHA;
    return s;
}

TEST(Frame, EachBracketIsDrawnAsGLDrawsIt)
{
    struct Case {
        const char* name;
        GLenum mode;
        std::size_t given;
        GLenum drawn;
        // Each vertex drawn: the given vertex it is, and its point end.
        std::vector<std::pair<int, float>> expected;
    };
    const Case cases[] = {
        {"points, as one-pixel segments", GL_POINTS, 2, GL_LINES, {{0, -0.5f}, {0, 0.5f}, {1, -0.5f}, {1, 0.5f}}},
        {"lines, the unpaired last left out", GL_LINES, 5, GL_LINES, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"triangles, the last two left out", GL_TRIANGLES, 5, GL_TRIANGLES, {{0, 0}, {1, 0}, {2, 0}}},
        {"a strip, its odd triangles turned",
         GL_TRIANGLE_STRIP,
         5,
         GL_TRIANGLES,
         {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {3, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"a strip of two, nothing", GL_TRIANGLE_STRIP, 2, GL_TRIANGLES, {}},
        {"a line strip as it is", GL_LINE_STRIP, 3, GL_LINE_STRIP, {{0, 0}, {1, 0}, {2, 0}}},
        {"a fan as it is", GL_TRIANGLE_FAN, 4, GL_TRIANGLE_FAN, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        Frame frame;
        const std::vector<WebVertex> given = vertices(c.given, 7);
        frame.bracket(c.mode, given.data(), given.size(), eye0, 0, state(), 1);
        const std::vector<DrawVertex>& drawn = frame.vertices();
        ASSERT_EQ(drawn.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const WebVertex& want = given[std::size_t(c.expected[i].first)];
            EXPECT_EQ(std::memcmp(&drawn[i].v, &want, sizeof want), 0) << c.name << " vertex " << i;
            EXPECT_EQ(drawn[i].point_end, c.expected[i].second) << c.name << " vertex " << i;
        }
        if (c.expected.empty()) {
            EXPECT_TRUE(frame.commands().empty()) << c.name;
            EXPECT_TRUE(frame.brackets().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(frame.draws().size(), 1u) << c.name;
        EXPECT_EQ(frame.draws()[0].mode, c.drawn) << c.name;
        EXPECT_EQ(frame.draws()[0].count, c.expected.size()) << c.name;
        ASSERT_EQ(frame.brackets().size(), 1u) << c.name;
        EXPECT_EQ(frame.brackets()[0].mode, c.mode) << c.name;
    }
}

// One bracket of a sequence: its mode and what it is drawn under; or a clear where clear is set.
struct Step {
    GLenum mode;
    std::uint32_t version;
    Viewport viewport;
    GLuint texture;
    bool clear;
};

static std::string kinds(const Frame& frame)
{
    std::string out;
    for (const Command& c : frame.commands()) out += "CVTSD"[int(c.kind)];
    return out;
}

TEST(Frame, BracketsJoinWhereNothingComesBetweenAndTheyDrawAlike)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // The commands (Clear, Viewport, bind Texture, State, Draw), and each draw's vertex count.
        std::string commands;
        std::vector<std::uint32_t> counts;
    };
    const GLenum P = GL_POINTS, L = GL_LINES, S = GL_TRIANGLE_STRIP, LS = GL_LINE_STRIP;
    const Case cases[] = {
        {"a point and its trail", {{P, 1, eye0, 0, false}, {L, 1, eye0, 0, false}}, "VTSD", {2 + 4}},
        {"points and strips apart", {{P, 1, eye0, 0, false}, {S, 1, eye0, 0, false}}, "VTSDD", {2, 9}},
        {"strips after strips", {{S, 1, eye0, 0, false}, {S, 1, eye0, 0, false}}, "VTSD", {18}},
        {"another state between", {{P, 1, eye0, 0, false}, {P, 2, eye0, 0, false}}, "VTSDSD", {2, 2}},
        {"another viewport between", {{L, 1, eye0, 0, false}, {L, 1, eye1, 0, false}}, "VTSDVD", {4, 4}},
        {"another texture between", {{S, 1, eye0, 1, false}, {S, 1, eye0, 2, false}}, "VTSDTD", {9, 9}},
        {"a clear between",
         {{L, 1, eye0, 0, false}, {0, 0, eye0, 0, true}, {L, 1, eye0, 0, false}},
         "VTSDCD",
         {4, 4}},
        {"line strips each their own", {{LS, 1, eye0, 0, false}, {LS, 1, eye0, 0, false}}, "VTSDD", {5, 5}},
    };
    const GLfloat black[4] = {0, 0, 0, 1};
    for (const Case& c : cases) {
        Frame frame;
        for (const Step& s : c.steps) {
            if (s.clear) {
                frame.clear(GL_COLOR_BUFFER_BIT, black);
                continue;
            }
            const std::vector<WebVertex> v = vertices(s.mode == GL_POINTS ? 1 : 5);
            frame.bracket(s.mode, v.data(), v.size(), s.viewport, s.texture, state(float(s.version)), s.version);
        }
        EXPECT_EQ(kinds(frame), c.commands) << c.name;
        std::vector<std::uint32_t> counts;
        for (const Draw& d : frame.draws()) counts.push_back(d.count);
        EXPECT_EQ(counts, c.counts) << c.name;
        // Every bracket is kept, in the draw it went into.
        ASSERT_EQ(frame.brackets().size(), c.steps.size() - (c.commands.find('C') != std::string::npos)) << c.name;
        for (const Bracket& b : frame.brackets())
            EXPECT_EQ(frame.commands()[b.command].kind, CommandKind::draw) << c.name;
    }
}

// A scene's frame: a clear, then a point and its trail in each eye, with the vertices' tag and eye 1's fog end.
static void record(Frame& frame, float tag = 0, float fog_end = 10)
{
    const GLfloat black[4] = {0, 0, 0, 1};
    frame.clear(GL_COLOR_BUFFER_BIT, black);
    const std::vector<WebVertex> point = vertices(1, tag), trail = vertices(4, tag);
    frame.bracket(GL_POINTS, point.data(), 1, eye0, 0, state(), 1);
    frame.bracket(GL_LINES, trail.data(), 4, eye0, 0, state(), 1);
    frame.bracket(GL_POINTS, point.data(), 1, eye1, 0, state(fog_end), 2);
}

TEST(FrameSender, AFrameThatRepeatsTheLastOneSentIsNotSent)
{
    // Each frame recorded: the vertices' tag and eye 1's fog end, whether send_next() came before it, and the
    // page's inputs and the drawing buffer's size at its swap.
    struct Recorded {
        float tag, fog_end;
        bool send_next_before = false;
        PageInputs page = {View::crossed, false, 0, false};
        int drawing_size = 1;
    };
    struct Case {
        const char* name;
        std::vector<Recorded> frames;
        std::vector<bool> sent;
    };
    const PageInputs parallel = {View::parallel, false, 0, false}, wanted = {View::crossed, true, 0, false};
    const Case cases[] = {
        {"the first", {{0, 10}}, {true}},
        {"a repeat", {{0, 10}, {0, 10}, {0, 10}}, {true, false, false}},
        {"back to an earlier one", {{0, 10}, {1, 10}, {0, 10}}, {true, true, true}},
        {"another state only", {{0, 10}, {0, 11}}, {true, true}},
        // -0 and +0 are equal floats, but not the same bits: the frame is sent.
        {"a vertex's bits", {{0, 10}, {-0.0f, 10}}, {true, true}},
        {"a repeat after send_next()", {{0, 10}, {0, 10}, {0, 10, true}, {0, 10}}, {true, false, true, false}},
        {"a repeat in another view",
         {{0, 10}, {0, 10, false, parallel}, {0, 10, false, parallel}, {0, 10}},
         {true, true, false, true}},
        {"a repeat the page wants", {{0, 10}, {0, 10, false, wanted}, {0, 10}}, {true, true, false}},
        {"a repeat on a resized canvas",
         {{0, 10}, {0, 10, false, {}, 2}, {0, 10, false, {}, 2}},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        FrameSender sender;
        std::vector<bool> sent;
        for (const Recorded& r : c.frames) {
            if (r.send_next_before) sender.send_next();
            record(sender.recording(), r.tag, r.fog_end);
            const Frame* to_send = sender.finish(r.page, r.drawing_size);
            sent.push_back(to_send != nullptr);
            // The frame finished is the one recorded, sent or not.
            EXPECT_EQ(sender.finished().vertices().size(), 2u + 4u + 2u) << c.name;
            if (to_send) {
                EXPECT_EQ(to_send, &sender.finished()) << c.name;
            }
        }
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST(FrameSender, AContextMadeAnewGetsTheLastFrameSent)
{
    FrameSender sender;
    EXPECT_EQ(sender.last_sent(), nullptr);
    record(sender.recording(), 1);
    ASSERT_NE(sender.finish(PageInputs{View::crossed, false, 0, false}, 1), nullptr);
    record(sender.recording(), 2);
    ASSERT_NE(sender.finish(PageInputs{View::crossed, false, 0, false}, 1), nullptr);
    // Repeats are not sent, and leave the last frame sent as it was.
    for (int i = 0; i < 3; ++i) {
        record(sender.recording(), 2);
        EXPECT_EQ(sender.finish(PageInputs{View::crossed, false, 0, false}, 1), nullptr);
    }
    const Frame* last = sender.last_sent();
    ASSERT_NE(last, nullptr);
    Frame want;
    record(want, 2);
    EXPECT_TRUE(last->same_as(want));
    // A frame being recorded meanwhile does not touch it.
    record(sender.recording(), 3);
    EXPECT_TRUE(sender.last_sent()->same_as(want));
}

TEST(TextureKeeper, KeepsWhatEachNamedTextureWasLastGiven)
{
    TextureKeeper keeper;
    const GLuint a = keeper.generate(), b = keeper.generate();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    const std::uint8_t red[] = {255, 0, 0, 0, 255, 0, 0, 0}, blue[] = {0, 0, 255, 0, 0, 0, 255, 0};
    keeper.parameter(a, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    keeper.parameter(a, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    keeper.parameter(a, GL_TEXTURE_WRAP_S, GL_REPEAT);
    keeper.image(a, TextureImage{0, GL_RGB, 1, 2, GL_RGB, GL_UNSIGNED_BYTE, {}}, red);
    keeper.image(a, TextureImage{0, GL_RGB, 1, 2, GL_RGB, GL_UNSIGNED_BYTE, {}}, blue);
    keeper.image(b, TextureImage{0, GL_RGB, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, {}}, nullptr);
    ASSERT_EQ(keeper.textures().size(), 2u);
    const KeptTexture& kept = keeper.textures()[0];
    EXPECT_EQ(kept.name, a);
    using Parameters = std::vector<std::pair<GLenum, GLint>>;
    EXPECT_EQ(kept.parameters, (Parameters{{GL_TEXTURE_MIN_FILTER, GL_LINEAR}, {GL_TEXTURE_WRAP_S, GL_REPEAT}}));
    ASSERT_EQ(kept.images.size(), 1u);
    // Two rows of one RGB pixel: the first padded to four bytes, as WebGL unpacks them.
    EXPECT_EQ(kept.images[0].pixels, std::vector<std::uint8_t>(blue, blue + 7));
    EXPECT_TRUE(keeper.textures()[1].images[0].pixels.empty());
    keeper.erase(a);
    ASSERT_EQ(keeper.textures().size(), 1u);
    EXPECT_EQ(keeper.textures()[0].name, b);
}

TEST(TextureKeeper, ImageBytesFollowWebGLsDefaultUnpacking)
{
    struct Case {
        GLsizei width, height;
        GLenum format, type;
        std::size_t bytes;
    };
    for (const Case c :
         {Case{512, 288, GL_RGB, GL_UNSIGNED_BYTE, 512 * 288 * 3}, Case{3, 2, GL_RGB, GL_UNSIGNED_BYTE, 12 + 9},
          Case{3, 3, GL_LUMINANCE, GL_UNSIGNED_BYTE, 11}, Case{2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 16},
          Case{3, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 14}, Case{0, 4, GL_RGB, GL_UNSIGNED_BYTE, 0}})
        EXPECT_EQ(TextureKeeper::image_bytes(c.width, c.height, c.format, c.type), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

// GL refuses a draw under fog it does not draw, and a vertex outside glBegin/glEnd draws nothing.
TEST(Frame, ARefusedBracketAndAStrayVertexLeaveNothing)
{
    Frame frame;
    const std::vector<WebVertex> v = vertices(3);
    frame.vertex(v[0]);
    frame.begin(GL_LINES);
    for (const WebVertex& w : v) frame.vertex(w);
    frame.end(eye0, 0, nullptr, 1);
    frame.vertex(v[1]);
    EXPECT_TRUE(frame.vertices().empty());
    EXPECT_TRUE(frame.commands().empty());
    const DrawState s = state();
    frame.begin(GL_POINTS);
    frame.vertex(v[2]);
    frame.end(eye0, 0, &s, 1);
    ASSERT_EQ(frame.vertices().size(), 2u);
    EXPECT_EQ(frame.vertices()[0].v.x, 2.0f);
}
