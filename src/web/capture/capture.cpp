// SPDX-License-Identifier: MIT
// Test build only: records each frame's command list as the GL layer made it
// (src/web/gl/command_list.h), tells which of the program's keys key_state holds, and
// makes the WebGL context as the test page's address asks, for the browser tests.
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "arithmetic/vec4.h"
#include "platform/program_keys.h"
#include "web/gl/capture_hooks.h"
#include "web/gl/layer.h"
#include "web/gl/record_layout.h"

// The capture is 32-bit words. It opens with the layout of its records,
// written here from command_list.h by the compiler: its length in bytes, then that
// many bytes of JSON (padded to whole words), naming each record's size and
// each field's word, type and count, the command kinds, and the arrays of a
// frame in the order they follow its mark. Then each frame recorded: the
// mark, whether it was sent, the counts of those arrays, then the arrays.
static std::vector<std::uint32_t> words;
static int frames_wanted = 0;
static int frames_finished = 0;
static int frames_sent = 0;

static const std::uint32_t frame_mark = 0xFFFFFFFF;

static std::string layout()
{
    std::string out = "{\"records\":{";
    describe(out, "Command", sizeof(Command), {FIELD(Command, kind), FIELD(Command, index)});
    describe(out, "Clear", sizeof(Clear), {FIELD(Clear, mask), FIELD(Clear, colour)});
    describe(out, "Viewport", sizeof(Viewport),
             {FIELD(Viewport, x), FIELD(Viewport, y), FIELD(Viewport, width), FIELD(Viewport, height)});
    describe(out, "BindTexture", sizeof(BindTexture), {FIELD(BindTexture, name)});
    describe_draw_state(out);
    describe(out, "Draw", sizeof(Draw), {FIELD(Draw, mode), FIELD(Draw, first), FIELD(Draw, count)});
    describe(out, "Bracket", sizeof(Bracket),
             {FIELD(Bracket, mode), FIELD(Bracket, command), FIELD(Bracket, first), FIELD(Bracket, count)});
    describe(out, "DrawVertex", sizeof(DrawVertex),
             {Field{"x", offsetof(DrawVertex, v.x), "f32", 1}, Field{"y", offsetof(DrawVertex, v.y), "f32", 1},
              Field{"z", offsetof(DrawVertex, v.z), "f32", 1}, Field{"r", offsetof(DrawVertex, v.r), "f32", 1},
              Field{"g", offsetof(DrawVertex, v.g), "f32", 1}, Field{"b", offsetof(DrawVertex, v.b), "f32", 1},
              Field{"a", offsetof(DrawVertex, v.a), "f32", 1}, Field{"s", offsetof(DrawVertex, v.s), "f32", 1},
              Field{"t", offsetof(DrawVertex, v.t), "f32", 1}, FIELD(DrawVertex, point_end)});
    out += "},\"kinds\":{\"clear\":" + std::to_string(unsigned(CommandKind::clear)) +
           ",\"viewport\":" + std::to_string(unsigned(CommandKind::viewport)) +
           ",\"bind_texture\":" + std::to_string(unsigned(CommandKind::bind_texture)) +
           ",\"state\":" + std::to_string(unsigned(CommandKind::state)) +
           ",\"draw\":" + std::to_string(unsigned(CommandKind::draw)) + "}";
    out += ",\"frame\":[\"Command\",\"Clear\",\"Viewport\",\"BindTexture\",\"DrawState\",\"Draw\",\"Bracket\","
           "\"DrawVertex\"],\"mark\":" +
           std::to_string(frame_mark) + "}";
    return out;
}

template <class Record>
static void append(const std::vector<Record>& records)
{
    static_assert(sizeof(Record) % 4 == 0, "whole words");
    const std::size_t at = words.size();
    words.resize(at + records.size() * sizeof(Record) / 4);
    if (!records.empty()) std::memcpy(&words[at], records.data(), records.size() * sizeof(Record));
}

// When each of the last clears came (performance.now(), milliseconds): a frame begins with its clear,
// the info screen's or eye 0's of a scene, for the tests of the pace.
static double clear_times[1024];
static const int kept_times = int(sizeof clear_times / sizeof clear_times[0]);
static int clears = 0;

void capture_clear()
{
    clear_times[clears++ % kept_times] = emscripten_get_now();
}

void capture_frame(const Frame& frame, bool sent)
{
    ++frames_finished;
    frames_sent += sent;
    if (frames_wanted <= 0) return;
    --frames_wanted;
    words.push_back(frame_mark);
    words.push_back(sent);
    for (const std::size_t n :
         {frame.commands().size(), frame.clears().size(), frame.viewports().size(), frame.textures().size(),
          frame.states().size(), frame.draws().size(), frame.brackets().size(), frame.vertices().size()})
        words.push_back(std::uint32_t(n));
    append(frame.commands());
    append(frame.clears());
    append(frame.viewports());
    append(frame.textures());
    append(frame.states());
    append(frame.draws());
    append(frame.brackets());
    append(frame.vertices());
}

// The start-up's first texture upload, a step of the test hooks' (src/web/capture/test_hooks.js).
void capture_upload()
{
    EM_ASM(orvaneTest.step("picture"));
}

extern "C" {

// Called by the browser SDL (src/web/sdl/webgl_context.js) before it makes the WebGL context: the context
// the test page's address asks for (test_hooks.js). Where it asks for none, the canvas holds a 2D context
// first, so that it refuses WebGL as a browser without WebGL does.
EMSCRIPTEN_KEEPALIVE void orvane_context_options()
{
    if (EM_ASM_INT({ return orvaneTest.singleSampled; })) SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    if (EM_ASM_INT({ return orvaneTest.noWebGL; })) EM_ASM(Module.canvas.getContext("2d"));
}

// Called once the WebGL context is made, before the browser SDL hands control back.
EMSCRIPTEN_KEEPALIVE void orvane_context_made()
{
    EM_ASM(orvaneTest.step("context"));
}

// Records the next `frames` whole frames, dropping what was recorded before.
EMSCRIPTEN_KEEPALIVE void orvane_capture(int frames)
{
    const std::string text = layout();
    words.assign(1 + (text.size() + 3) / 4, 0);
    words[0] = std::uint32_t(text.size());
    std::memcpy(&words[1], text.data(), text.size());
    frames_wanted = frames;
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

// Frames finished so far, info screen included (for the frame rate).
EMSCRIPTEN_KEEPALIVE int orvane_frames()
{
    return frames_finished;
}

// Clears so far, and when clear n came, in milliseconds; NaN where it is not kept.
EMSCRIPTEN_KEEPALIVE int orvane_clears()
{
    return clears;
}

EMSCRIPTEN_KEEPALIVE double orvane_clear_time(int n)
{
    return n < clears && n >= clears - kept_times ? clear_times[n % kept_times] : std::nan("");
}

// Frames sent to WebGL so far: the others repeated the last one sent.
EMSCRIPTEN_KEEPALIVE int orvane_frames_sent()
{
    return frames_sent;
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
        if (state[program_keys[i].key]) held |= 1 << i;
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
