// SPDX-License-Identifier: MIT
// The frame's command list replayed on the WebGL backend, in order, and the
// layer's objects made again on a context made anew (as Dear ImGui's OpenGL 3
// backend makes its device objects again): the textures under their names,
// then the last frame sent, so the canvas shows what it showed. The page's
// view (presentation.h) is applied here, so the list stays the program's.
// The page's inputs are read once per swap (src/web/page/page_interface.h).
#include "web/gl/capture_hooks.h"
#include "web/gl/headset_screen.h"
#include "web/gl/layer.h"
#include "web/gl/presentation.h"
#include "web/gl/record_layout.h"
#include "web/gl/webgl_backend.h"

static void issue_mask(const ColourMask& m)
{
    orvane_webgl_colour_mask(m.red, m.green, m.blue, m.alpha);
}

// The vertices the frame's draws read that the buffers do not hold yet.
static void upload(const Frame& frame, const std::vector<std::uint32_t>& from)
{
    VertexBuffers& buffers = gl_layer().buffers;
    const VertexBuffers::Upload upload = buffers.upload_for(frame, from);
    if (upload.made) orvane_webgl_vertex_buffers(int(upload.capacity), kAttributeFloats, kAttributes);
    for (int a = 0; a < kAttributes; ++a) {
        const std::uint32_t n = std::uint32_t(kAttributeFloats[a]), first = upload.spans[a].first * n;
        if (upload.spans[a].count)
            orvane_webgl_vertices(a, buffers.data(Attribute(a)) + first, int(first),
                                  int(upload.spans[a].count * n));
    }
}

// The backend reads each DrawState by the layout the compiler gave it.
static void tell_state_layout()
{
    static bool told = false;
    if (told) return;
    std::string layout = "{";
    describe_draw_state(layout);
    layout += "}";
    orvane_webgl_state_layout(layout.data(), int(layout.size()));
    told = true;
}

static void replay(const Frame& frame, View view)
{
    if (!orvane_webgl_frame()) return;
    tell_state_layout();
    const std::vector<std::uint32_t> from = drawn_from(frame);
    upload(frame, from);
    Presentation presentation;
    for (const Command& c : frame.commands()) {
        switch (c.kind) {
        case CommandKind::clear: {
            const Clear& clear = frame.clears()[c.index];
            issue_mask(Presentation::clear_mask());
            orvane_webgl_clear(clear.mask, clear.colour[0], clear.colour[1], clear.colour[2], clear.colour[3]);
            break;
        }
        case CommandKind::viewport: {
            const PresentedViewport p = presentation.viewport(view, frame.viewports()[c.index]);
            issue_mask(p.mask);
            orvane_webgl_viewport(p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height);
            break;
        }
        case CommandKind::bind_texture: orvane_webgl_bind_texture(frame.textures()[c.index].name); break;
        case CommandKind::state: {
            orvane_webgl_state(&frame.states()[c.index]);
            break;
        }
        case CommandKind::draw: {
            const Draw& d = frame.draws()[c.index];
            orvane_webgl_draw(d.mode, GLint(from[c.index]), GLsizei(d.count));
            break;
        }
        }
    }
}

// The frame just replayed onto the headset's screen, with what each eye samples of it.
static void hand_to_headset(const Frame& frame)
{
    const EyeAreas areas = eye_areas(frame.viewports());
    const ScreenQuad quads[2] = {screen_quad(areas.left_eye), screen_quad(areas.right_eye)};
    orvane_webgl_headset_picture(&quads[0][0].x);
}

// Once the context is made anew (counted by the page's webglcontextrestored listener,
// src/web/sdl/page_lifecycle.js): the objects and textures again, and the last frame sent.
static bool make_again_if_restored(const PageInputs& page)
{
    static std::uint32_t contexts_seen = 0;
    if (page.contexts_made == contexts_seen) return false;
    contexts_seen = page.contexts_made;
    orvane_webgl_make();
    gl_layer().buffers.drop();
    for (const KeptTexture& t : gl_layer().textures.textures()) {
        for (const auto& p : t.parameters) orvane_webgl_texture_parameter(t.name, p.first, p.second);
        for (const TextureImage& i : t.images)
            orvane_webgl_texture_image(t.name, i.level, i.internal_format, i.width, i.height, i.format, i.type,
                                       i.pixels.empty() ? nullptr : i.pixels.data(), int(i.pixels.size()));
    }
    if (const Frame* last = gl_layer().frames.last_sent()) replay(*last, page.view);
    return true;
}

void orvane_gl_send_frame()
{
    const PageInputs page = read_page_inputs();
    FrameSender& sender = gl_layer().frames;
    // Given back between two waits of the loop: this frame is drawn on the new context too.
    if (make_again_if_restored(page)) sender.send_next();
    const Frame* to_send = sender.finish(page, orvane_webgl_drawing_size());
    capture_frame(sender.finished(), to_send != nullptr);
    if (!to_send) return;
    replay(*to_send, page.view);
    if (page.headset) hand_to_headset(*to_send);
    tell_page_frame_sent();
}

void orvane_gl_drawable_again()
{
    // The page shown again: its next frame is drawn, whatever the browser kept of the canvas.
    if (!make_again_if_restored(read_page_inputs())) gl_layer().frames.send_next();
}
