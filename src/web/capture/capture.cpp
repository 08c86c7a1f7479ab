// SPDX-License-Identifier: MIT
// Test build only: records the arrays handed to the GL with the state each is
// drawn under, frame by frame, and tells which of the program's keys key_state
// holds, for the browser tests.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/vec4.h"
#include "platform/key_state.h"
#include "web/gl/fixed_function.h"
#include "web/gl/immediate.h"

// Blending on, its source and destination factors for colour and for alpha, as WebGL has them (blend_state.js).
extern "C" void orvane_blend_state(std::uint32_t* out);

static const std::size_t state_words = 40;

// Words: 0xFFFFFFFF opens a frame; a draw is its mode, its vertex count, the
// 40 words of the state it is drawn under and then nine float bit patterns per
// vertex (x y z r g b a s t). The state: fog on, its start and end, the five
// words of blending, and the modelview and projection matrices as WebGL takes
// them, in float.
static std::vector<std::uint32_t> words;
static int frames_wanted = 0;
static bool recording = false;
static int frames_cleared = 0;

static const std::uint32_t frame_mark = 0xFFFFFFFF;

// A frame starts with its clear (the info screen's, or eye 0's of a scene).
void record_clear()
{
    ++frames_cleared;
    if (recording) --frames_wanted;
    recording = frames_wanted > 0;
    if (recording) words.push_back(frame_mark);
}

void record_draw(GLenum mode, const std::vector<WebVertex>& vertices, const DrawState& state)
{
    if (!recording) return;
    words.push_back(mode);
    words.push_back(std::uint32_t(vertices.size()));
    const std::size_t at = words.size();
    words.resize(at + state_words + vertices.size() * 9);
    std::uint32_t* out = &words[at];
    out[0] = std::uint32_t(state.fog);
    std::memcpy(&out[1], &state.fog_start, sizeof(float));
    std::memcpy(&out[2], &state.fog_end, sizeof(float));
    orvane_blend_state(&out[3]);
    std::memcpy(&out[8], state.modelview, sizeof state.modelview);
    std::memcpy(&out[24], state.projection, sizeof state.projection);
    static_assert(sizeof(WebVertex) == 9 * sizeof(std::uint32_t), "nine packed floats");
    std::memcpy(&words[at + state_words], vertices.data(), vertices.size() * sizeof(WebVertex));
}

// The keys the program reads, in the order of the bits of orvane_held_keys.
static const SDLKey program_keys[] = {SDLK_1,     SDLK_2,   SDLK_3,       SDLK_q,        SDLK_a,     SDLK_w,
                                      SDLK_s,     SDLK_e,   SDLK_d,       SDLK_UP,       SDLK_DOWN,  SDLK_LEFT,
                                      SDLK_RIGHT, SDLK_KP0, SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_ESCAPE};

extern "C" {

// Records the next `frames` whole frames, dropping what was recorded before.
EMSCRIPTEN_KEEPALIVE void orvane_capture(int frames)
{
    words.clear();
    frames_wanted = frames;
    recording = false;
}

EMSCRIPTEN_KEEPALIVE int orvane_capture_done()
{
    return frames_wanted <= 0 && !words.empty();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* orvane_capture_words()
{
    return words.data();
}

EMSCRIPTEN_KEEPALIVE int orvane_capture_size()
{
    return int(words.size());
}

// Frames begun so far, info screen included (for the frame rate).
EMSCRIPTEN_KEEPALIVE int orvane_frames()
{
    return frames_cleared;
}

// An error GL has recorded, the fixed-function layer's before WebGL's, or 0 once none is left.
EMSCRIPTEN_KEEPALIVE int orvane_gl_error()
{
    return int(glGetError());
}

EMSCRIPTEN_KEEPALIVE int orvane_held_keys()
{
    // Not SDL_GetKeyState: that is the program's read of a frame, where the gestures decide.
    const Uint8* const state =
        reinterpret_cast<const Uint8*>(std::intptr_t(EM_ASM_INT({ return SDL.keyboardState; })));
    int held = 0;
    for (int i = 0; i < int(sizeof program_keys / sizeof program_keys[0]); ++i)
        if (state[program_keys[i]]) held |= 1 << i;
    return held;
}

// Scratch memory for the page's test scripts, three slots.
EMSCRIPTEN_KEEPALIVE std::uint8_t* orvane_buffer(int slot, int bytes)
{
    static std::vector<std::uint8_t> buffers[3];
    buffers[slot].resize(std::size_t(bytes));
    return buffers[slot].data();
}

// The program's projection of n cases (x y z w angle1 angle2 angle3 each) into
// out (X Y Z each), and what the browser's C library gives for its parts: the
// sine and cosine of each angle rounded to float (six per case) and 2^d rounded
// to float by exp2 and by pow for each depth in depths.
EMSCRIPTEN_KEEPALIVE void orvane_project_many(const float* cases, int n, float* out)
{
    for (int i = 0; i < n; ++i) {
        const float* c = cases + 7 * i;
        const Vertex3 v = Vec4(c[0], c[1], c[2], c[3]).projected(c[4], c[5], c[6]);
        out[3 * i] = v.x;
        out[3 * i + 1] = v.y;
        out[3 * i + 2] = v.z;
    }
}

EMSCRIPTEN_KEEPALIVE void orvane_sin_cos_many(const float* angles, int n, float* out)
{
    for (int i = 0; i < n; ++i) {
        out[2 * i] = float(std::sin(double(angles[i])));
        out[2 * i + 1] = float(std::cos(double(angles[i])));
    }
}

EMSCRIPTEN_KEEPALIVE void orvane_power_many(const double* depths, int n, float* out)
{
    for (int i = 0; i < n; ++i) {
        out[2 * i] = float(std::exp2(depths[i]));
        out[2 * i + 1] = float(std::pow(2.0, depths[i]));
    }
}

} // extern "C"
