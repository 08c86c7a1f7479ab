// SPDX-License-Identifier: MIT
#pragma once

#include <GL/gl.h>
#include <cstddef>
#include <cstdint>
#include <vector>

// One frame's GL work as one command list (after sokol_gl): the brackets of
// glBegin/glEnd go in as they end, expanded into what WebGL draws and merged
// with the draw before where nothing lies between; clears, the viewport, the
// bound texture and the state of the draws go in as commands where they
// change. Every record is plain words, so two frames compare word for word and
// the test build reads the same records. A backend replays the list in order
// (webgl_replay.cpp).

// One complete vertex as GL 1.x assembles it at glVertex: the position with
// the current colour and the current texture coordinate of that moment.
struct WebVertex {
    GLfloat x, y, z;
    GLfloat r, g, b, a;
    GLfloat s, t;
};

// A colour component as GL keeps it once set: clamped to [0, 1]. NaN stays
// NaN, as in the GL; the program never sets one.
inline GLfloat clamped_colour(GLfloat c)
{
    return c < 0 ? 0.0f : (c > 1 ? 1.0f : c);
}

// A vertex as drawn: a WebVertex and where it is on a point's one-pixel
// segment (0 for none, -0.5 and +0.5 for its two ends).
struct DrawVertex {
    WebVertex v;
    GLfloat point_end;
};

// Both colour and depth bits as given; the colour is the clear colour of that moment.
struct Clear {
    std::uint32_t mask;
    GLfloat colour[4];
};

struct Viewport {
    std::int32_t x, y, width, height;
};

inline bool operator==(const Viewport& a, const Viewport& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The 2D texture bound, by the program's name for it.
struct BindTexture {
    std::uint32_t name;
};

// What the draws after it are made under: both matrices as WebGL takes them
// (in float), linear fog, the modulated 2D texture, and blending.
struct DrawState {
    GLfloat modelview[16];
    GLfloat projection[16];
    GLfloat fog_colour[3];
    GLfloat fog_start, fog_end;
    std::uint32_t fog;       // linear fog on
    std::uint32_t texturing; // the bound 2D texture, modulated
    std::uint32_t blend;     // blending on, with the two factors
    std::uint32_t blend_source, blend_destination;
};

// count vertices from first, drawn as mode (GL_LINES, GL_TRIANGLES, or a
// bracket's own mode where it is drawn as it is).
struct Draw {
    std::uint32_t mode, first, count;
};

enum class CommandKind : std::uint32_t { clear, viewport, bind_texture, state, draw };

// A command: its kind, and which record of that kind (Frame's arrays).
struct Command {
    CommandKind kind;
    std::uint32_t index;
};

#ifdef ORVANE_TEST_PARTS
// A glBegin/glEnd bracket as the program made it, for the test build's
// capture and the unit tests (ORVANE_TEST_PARTS, which the page users get is
// built without): its mode, the draw command it went into and its vertices there.
struct Bracket {
    std::uint32_t mode, command, first, count;
};
#endif

// Whether n bytes at a and at b are the same, bit for bit.
bool same_bytes(const void* a, const void* b, std::size_t n);

class Frame {
public:
    // Empty for the next frame, keeping the memory.
    void reset();

    void clear(GLbitfield mask, const GLfloat colour[4]);
    // A bracket in GL's `mode`: its vertices go in as they come, expanded into
    // what WebGL draws of them; at its end it is drawn in the viewport with the
    // texture and the state given (state_version changes whenever the state
    // does), or dropped where the state is null. Whatever GL would leave out
    // of it (an unpaired last vertex of lines ...) is left out here; a bracket
    // that draws nothing adds nothing. A vertex outside a bracket is ignored.
    void begin(GLenum mode);
    void vertex(const WebVertex& v)
    {
        if (!open) return;
        if (mode_ == GL_POINTS) {
            vertices_.push_back(DrawVertex{v, -0.5f});
            vertices_.push_back(DrawVertex{v, 0.5f});
        } else if (mode_ == GL_TRIANGLE_STRIP) {
            strip_vertex(v);
        } else {
            vertices_.push_back(DrawVertex{v, 0});
        }
        ++given;
    }
    void end(const Viewport& viewport, GLuint texture, const DrawState* state, std::uint32_t state_version);

    // The same GL work, command for command and bit for bit (the brackets aside, which draw nothing of their own).
    bool same_as(const Frame& other) const;

    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<Clear>& clears() const { return clears_; }
    const std::vector<Viewport>& viewports() const { return viewports_; }
    const std::vector<BindTexture>& textures() const { return textures_; }
    const std::vector<DrawState>& states() const { return states_; }
    const std::vector<Draw>& draws() const { return draws_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
#ifdef ORVANE_TEST_PARTS
    // The test build's and the unit tests': the brackets, and a whole bracket of `count` vertices at once.
    const std::vector<Bracket>& brackets() const;
    void bracket(GLenum mode, const WebVertex* vertices, std::size_t count, const Viewport& viewport,
                 GLuint texture, const DrawState& state, std::uint32_t state_version);
#endif

private:
    template <class Record>
    void add(CommandKind kind, std::vector<Record>& records, const Record& record);
    // Triangle i of a strip takes vertices i, i+1, i+2, the odd ones as i+1, i, i+2, as GL orders them.
    void strip_vertex(const WebVertex& v);

    std::vector<Command> commands_;
    std::vector<Clear> clears_;
    std::vector<Viewport> viewports_;
    std::vector<BindTexture> textures_;
    std::vector<DrawState> states_;
    std::vector<Draw> draws_;
    std::vector<DrawVertex> vertices_;
#ifdef ORVANE_TEST_PARTS
    std::vector<Bracket> brackets_;
#endif
    // The bracket open: its mode, its first vertex drawn, the vertices given, a strip's last two.
    bool open = false;
    GLenum mode_ = GL_POINTS;
    std::uint32_t first_ = 0;
    std::size_t given = 0;
    WebVertex strip[2]{};
    // What the last commands set, so that a bracket under the same adds none.
    bool set_since_reset = false;
    Viewport viewport_{};
    GLuint texture_ = 0;
    std::uint32_t state_version_ = 0;
};
