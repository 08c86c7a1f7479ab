// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "web/gl/command_list.h"

// What of a frame's vertices reaches WebGL (webgl_replay.cpp). The list keeps
// every draw's vertices; the two eyes of the stereo pair project alike, so a
// draw whose vertices are an earlier draw's of the frame, bit for bit, is drawn
// from that one's, and only the draws' own vertices are uploaded. They go into
// one buffer per attribute, and only where it does not hold those bits already:
// a turning cloud moves its positions, while its colours, texture coordinates
// and point ends stay.

// For each draw of the frame, the vertex it is drawn from: the first of the
// earliest draw with the same vertices bit for bit, its own where there is none.
std::vector<std::uint32_t> drawn_from(const Frame& frame);

// The attributes of a DrawVertex, each in a buffer of its own.
enum class Attribute : int { position, colour, texcoord, point_end };
constexpr int kAttributes = 4;
// The floats of each attribute, in the order of Attribute.
constexpr int kAttributeFloats[kAttributes] = {3, 4, 2, 1};

// The vertices from first on, count of them.
struct Span {
    std::uint32_t first, count;
};

// What the backend's buffers hold, attribute by attribute, as WebGL holds it:
// a buffer made for `capacity` vertices holds zeros, then what was uploaded.
class VertexBuffers {
public:
    // The buffers to send for a frame's vertices, `from` its drawn_from: the
    // capacity the buffers need, larger than before where they must be made
    // anew (holding zeros), and the span of each attribute to upload from
    // data(), which then holds what the draws read.
    struct Upload {
        std::uint32_t capacity;
        bool made;
        Span spans[kAttributes];
    };
    Upload upload_for(const Frame& frame, const std::vector<std::uint32_t>& from);
    // The buffers gone with their context: the next frame makes them again and uploads all it draws.
    void drop();

    const float* data(Attribute a) const { return held[int(a)].data(); }
#ifdef ORVANE_TEST_PARTS
    // The unit tests': the vertices the buffers are made for.
    std::uint32_t capacity() const;
#endif

private:
    std::uint32_t capacity_ = 0;
    std::vector<float> held[kAttributes];
};
