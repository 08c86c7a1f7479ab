// SPDX-License-Identifier: MIT
#include "web/gl/command_list.h"

#include <cstring>

void Frame::reset()
{
    commands_.clear();
    clears_.clear();
    viewports_.clear();
    textures_.clear();
    states_.clear();
    draws_.clear();
    vertices_.clear();
#ifdef ORVANE_TEST_PARTS
    brackets_.clear();
#endif
    open = false;
    set_since_reset = false;
}

template <class Record>
void Frame::add(CommandKind kind, std::vector<Record>& records, const Record& record)
{
    commands_.push_back(Command{kind, std::uint32_t(records.size())});
    records.push_back(record);
}

void Frame::clear(GLbitfield mask, const GLfloat colour[4])
{
    add(CommandKind::clear, clears_, Clear{mask, {colour[0], colour[1], colour[2], colour[3]}});
}

void Frame::begin(GLenum mode)
{
    open = true;
    mode_ = mode;
    first_ = std::uint32_t(vertices_.size());
    given = 0;
}

void Frame::strip_vertex(const WebVertex& v)
{
    if (given >= 2) {
        const bool odd = given % 2 == 1;
        vertices_.push_back(DrawVertex{strip[odd ? 1 : 0], 0});
        vertices_.push_back(DrawVertex{strip[odd ? 0 : 1], 0});
        vertices_.push_back(DrawVertex{v, 0});
        strip[0] = strip[1];
        strip[1] = v;
    } else {
        strip[given] = v;
    }
}

// The mode WebGL draws a bracket's vertices with.
static GLenum drawn_as(GLenum mode)
{
    switch (mode) {
    case GL_POINTS: return GL_LINES; // each a one-pixel segment (the shader places its ends), drawn with the lines
    case GL_TRIANGLE_STRIP: return GL_TRIANGLES;
    default: return mode;
    }
}

void Frame::end(const Viewport& viewport, GLuint texture, const DrawState* state, std::uint32_t state_version)
{
    if (!open) return;
    open = false;
    // GL leaves out an unpaired last vertex of lines, and the last one or two of triangles.
    const std::size_t left_out = mode_ == GL_LINES ? given % 2 : mode_ == GL_TRIANGLES ? given % 3 : 0;
    vertices_.resize(state ? vertices_.size() - left_out : first_);
    const std::uint32_t added = std::uint32_t(vertices_.size()) - first_;
    if (!added) return;
    // Only what changed goes in; a frame's first draw sets all of it.
    if (!set_since_reset || !(viewport == viewport_)) add(CommandKind::viewport, viewports_, viewport);
    if (!set_since_reset || texture != texture_) add(CommandKind::bind_texture, textures_, BindTexture{texture});
    if (!set_since_reset || state_version != state_version_) add(CommandKind::state, states_, *state);
    set_since_reset = true;
    viewport_ = viewport;
    texture_ = texture;
    state_version_ = state_version;
    // Joined to the draw just before, where nothing came between and it is drawn alike, as lines or triangles.
    const GLenum drawn = drawn_as(mode_);
    const bool joins = !commands_.empty() && commands_.back().kind == CommandKind::draw &&
                       draws_.back().mode == drawn && (drawn == GL_LINES || drawn == GL_TRIANGLES);
    if (joins)
        draws_.back().count += added;
    else
        add(CommandKind::draw, draws_, Draw{drawn, first_, added});
#ifdef ORVANE_TEST_PARTS
    brackets_.push_back(Bracket{mode_, std::uint32_t(commands_.size() - 1), first_, added});
#endif
}

#ifdef ORVANE_TEST_PARTS
const std::vector<Bracket>& Frame::brackets() const
{
    return brackets_;
}

void Frame::bracket(GLenum mode, const WebVertex* vertices, std::size_t count, const Viewport& viewport,
                    GLuint texture, const DrawState& state, std::uint32_t state_version)
{
    begin(mode);
    for (std::size_t i = 0; i < count; ++i) vertex(vertices[i]);
    end(viewport, texture, &state, state_version);
}
#endif

// Eight bytes at a time: the C library's memcmp goes byte by byte in WebAssembly, and a frame at rest
// compares megabytes of vertices.
bool same_bytes(const void* a, const void* b, std::size_t n)
{
    const unsigned char *p = static_cast<const unsigned char*>(a), *q = static_cast<const unsigned char*>(b);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Word for word: every record is plain 32-bit words, and a float is compared by its bits.
template <class Record>
static bool same_words(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return a.size() == b.size() && same_bytes(a.data(), b.data(), a.size() * sizeof(Record));
}

bool Frame::same_as(const Frame& other) const
{
    return same_words(commands_, other.commands_) && same_words(clears_, other.clears_) &&
           same_words(viewports_, other.viewports_) && same_words(textures_, other.textures_) &&
           same_words(states_, other.states_) && same_words(draws_, other.draws_) &&
           same_words(vertices_, other.vertices_);
}
