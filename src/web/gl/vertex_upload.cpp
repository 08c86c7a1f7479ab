// SPDX-License-Identifier: MIT
#include "web/gl/vertex_upload.h"

#include <algorithm>
#include <cstring>

// Narrows a frame's vertices down to those worth sending. drawn_from() points repeated draws at
// their original, and upload_for() compares only the originals with held, the copy of what the
// context's buffers contain, and updates it. Since held changes before anything is sent, the
// caller has to send every span returned, and call drop() when the buffers are lost.
std::vector<std::uint32_t> drawn_from(const Frame& frame)
{
    const std::vector<Draw>& draws = frame.draws();
    const DrawVertex* vertices = frame.vertices().data();
    std::vector<std::uint32_t> from(draws.size());
    // Three equal draws starting at 0, 4 and 8 give 0, 0, 0. The mode is not compared, as only the
    // vertices are shared.
    for (std::size_t i = 0; i < draws.size(); ++i) {
        from[i] = draws[i].first;
        for (std::size_t j = 0; j < i; ++j) {
            // The earliest such draw is drawn from its own vertices.
            if (draws[j].count == draws[i].count && from[j] == draws[j].first &&
                same_bytes(vertices + draws[j].first, vertices + draws[i].first,
                           draws[i].count * sizeof(DrawVertex))) {
                from[i] = draws[j].first;
                break;
            }
        }
    }
    return from;
}

// Bits of `n` floats of `given` written where `held` differs, the span of those vertices widened to cover them.
template <int n>
static void copy_if_changed(const float* given, float* held, std::uint32_t vertex, std::uint32_t& low,
                            std::uint32_t& high)
{
    if (same_bytes(given, held, n * sizeof(float))) return;
    std::memcpy(held, given, n * sizeof(float));
    low = std::min(low, vertex);
    high = std::max(high, vertex + 1);
}

VertexBuffers::Upload VertexBuffers::upload_for(const Frame& frame, const std::vector<std::uint32_t>& from)
{
    static_assert(sizeof(DrawVertex) == 10 * sizeof(float), "ten packed floats, in the order of Attribute");
    const std::vector<DrawVertex>& vertices = frame.vertices();
    Upload upload{capacity_, false, {}};
    // Growth at least doubles the capacity: from 100, a frame of 120 vertices gives 200, and one
    // of 500 gives 500.
    if (vertices.size() > capacity_) {
        // A buffer made anew holds zeros, as WebGL makes it.
        capacity_ = std::uint32_t(std::max<std::size_t>(vertices.size(), 2 * std::size_t(capacity_)));
        for (int a = 0; a < kAttributes; ++a) held[a].assign(std::size_t(capacity_) * kAttributeFloats[a], 0.0f);
        upload = Upload{capacity_, true, {}};
    }
    std::uint32_t low[kAttributes], high[kAttributes];
    // Low starting at the capacity and high at 0 stands for no change yet.
    std::fill(low, low + kAttributes, capacity_);
    std::fill(high, high + kAttributes, 0u);
    float* position = held[0].data();
    float* colour = held[1].data();
    float* texcoord = held[2].data();
    float* point_end = held[3].data();
    const std::vector<Draw>& draws = frame.draws();
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // A repeat is drawn from its original's vertices, so its own place in held may keep older
        // bits.
        if (from[i] != draws[i].first) continue;
        for (std::uint32_t v = draws[i].first; v < draws[i].first + draws[i].count; ++v) {
            const DrawVertex& d = vertices[v];
            // Each pointer is read on past its member, so the order of DrawVertex's floats
            // matters, not just the size asserted above.
            copy_if_changed<3>(&d.v.x, position + 3 * v, v, low[0], high[0]);
            copy_if_changed<4>(&d.v.r, colour + 4 * v, v, low[1], high[1]);
            copy_if_changed<2>(&d.v.s, texcoord + 2 * v, v, low[2], high[2]);
            copy_if_changed<1>(&d.point_end, point_end + v, v, low[3], high[3]);
        }
    }
    // One span covers the gaps too: changes at vertices 3 and 9 give first 3, count 7.
    for (int a = 0; a < kAttributes; ++a)
        upload.spans[a] = low[a] < high[a] ? Span{low[a], high[a] - low[a]} : Span{0, 0};
    return upload;
}

void VertexBuffers::drop()
{
    // With a capacity of 0, the next frame that has vertices takes the branch that makes the
    // buffers anew and zeroes held.
    capacity_ = 0;
    for (std::vector<float>& h : held) h.clear();
}

#ifdef ORVANE_TEST_PARTS
std::uint32_t VertexBuffers::capacity() const
{
    return capacity_;
}
#endif
