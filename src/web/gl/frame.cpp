// SPDX-License-Identifier: MIT
#include "web/gl/frame.h"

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
    brackets_.clear();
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

static bool same_viewport(const Viewport& a, const Viewport& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

GLenum Frame::expand(GLenum mode, const WebVertex* v, std::size_t count)
{
    std::size_t at = vertices_.size();
    switch (mode) {
    case GL_POINTS:
        // A one-pixel segment across the point (the shader places its ends): drawn with the lines.
        vertices_.resize(at + 2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            vertices_[at++] = DrawVertex{v[i], -0.5f};
            vertices_[at++] = DrawVertex{v[i], 0.5f};
        }
        return GL_LINES;
    case GL_TRIANGLE_STRIP: {
        // Triangle i takes vertices i, i+1, i+2, the odd ones as i+1, i, i+2, as GL orders them.
        const std::size_t triangles = count < 3 ? 0 : count - 2;
        vertices_.resize(at + 3 * triangles);
        for (std::size_t i = 0; i < triangles; ++i) {
            vertices_[at++] = DrawVertex{v[i & 1 ? i + 1 : i], 0};
            vertices_[at++] = DrawVertex{v[i & 1 ? i : i + 1], 0};
            vertices_[at++] = DrawVertex{v[i + 2], 0};
        }
        return GL_TRIANGLES;
    }
    default: {
        // GL leaves out an unpaired last vertex of lines, and the last one or two of triangles.
        const std::size_t whole = mode == GL_LINES       ? count - count % 2
                                  : mode == GL_TRIANGLES ? count - count % 3
                                                         : count;
        vertices_.resize(at + whole);
        for (std::size_t i = 0; i < whole; ++i) vertices_[at++] = DrawVertex{v[i], 0};
        return mode;
    }
    }
}

void Frame::bracket(GLenum mode, const WebVertex* vertices, std::size_t count, const Viewport& viewport,
                    GLuint texture, const DrawState& state, std::uint32_t state_version)
{
    const std::uint32_t first = std::uint32_t(vertices_.size());
    const GLenum drawn = expand(mode, vertices, count);
    const std::uint32_t added = std::uint32_t(vertices_.size()) - first;
    if (!added) return;
    // Only what changed goes in; a frame's first draw sets all of it.
    if (!set_since_reset || !same_viewport(viewport, viewport_)) add(CommandKind::viewport, viewports_, viewport);
    if (!set_since_reset || texture != texture_) add(CommandKind::bind_texture, textures_, BindTexture{texture});
    if (!set_since_reset || state_version != state_version_) add(CommandKind::state, states_, state);
    set_since_reset = true;
    viewport_ = viewport;
    texture_ = texture;
    state_version_ = state_version;
    // Joined to the draw just before, where nothing came between and it is drawn alike, as lines or triangles.
    const bool joins = !commands_.empty() && commands_.back().kind == CommandKind::draw &&
                       draws_.back().mode == drawn && (drawn == GL_LINES || drawn == GL_TRIANGLES);
    if (joins)
        draws_.back().count += added;
    else
        add(CommandKind::draw, draws_, Draw{drawn, first, added});
    brackets_.push_back(Bracket{mode, std::uint32_t(commands_.size() - 1), first, added});
}

// Word for word: every record is plain 32-bit words, and a float is compared by its bits.
template <class Record>
static bool same_words(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

bool Frame::same_as(const Frame& other) const
{
    return same_words(commands_, other.commands_) && same_words(clears_, other.clears_) &&
           same_words(viewports_, other.viewports_) && same_words(textures_, other.textures_) &&
           same_words(states_, other.states_) && same_words(draws_, other.draws_) &&
           same_words(vertices_, other.vertices_);
}
