// SPDX-License-Identifier: MIT
// The frame's command list replayed on the WebGL backend, in order, and the
// layer's objects made again on a context made anew (as Dear ImGui's OpenGL 3
// backend makes its device objects again): the textures under their names,
// then the last frame sent, so the canvas shows what it showed. The page's
// view (presentation.h) is applied here, so the list stays the program's.
#include <emscripten.h>

#include "web/gl/headset_screen.h"
#include "web/gl/layer.h"
#include "web/gl/presentation.h"
#include "web/gl/vertex_upload.h"
#include "web/gl/webgl_backend.h"

// The page's choice of view (src/web/page/views.js): 0 crossed, 1 parallel, 2 red-cyan, 3 one eye.
EM_JS(int, page_view, (), {
    var view = Module.orvaneView | 0;
    return view >= 0 && view <= 3 ? view : 0;
});

// Whether the page shows the headset view (src/web/page/headset.js): the frame is then replayed as the
// program drew it, and copied onto the headset's screen.
EM_JS(int, page_headset, (), { return Module.orvaneHeadset && Module.orvaneHeadset.active ? 1 : 0; });

// Whether the page wants the next frame sent even where it repeats the last (src/web/page/picture.js).
EM_JS(int, page_wants_frame, (), {
    var wanted = !!Module.orvaneFrameWanted;
    Module.orvaneFrameWanted = false;
    return wanted;
});

// The page's picture and clip take the frame just drawn, in the same task: the browser drops the
// drawing buffer once it has shown it.
EM_JS(void, page_frame_sent, (), {
    if (Module.orvaneFrameSent) Module.orvaneFrameSent();
});

static void issue_mask(const ColourMask& m)
{
    orvane_webgl_colour_mask(m.red, m.green, m.blue, m.alpha);
}

// What the backend's vertex buffers hold (vertex_upload.h).
static VertexBuffers& vertex_buffers()
{
    static VertexBuffers buffers;
    return buffers;
}

// The vertices the frame's draws read that the buffers do not hold yet.
static void upload(const Frame& frame, const std::vector<std::uint32_t>& from)
{
    VertexBuffers& buffers = vertex_buffers();
    const VertexBuffers::Upload upload = buffers.take(frame, from);
    if (upload.made) orvane_webgl_vertex_buffers(int(upload.capacity));
    for (int a = 0; a < kAttributes; ++a) {
        const std::uint32_t n = std::uint32_t(kAttributeFloats[a]), first = upload.spans[a].first * n;
        if (upload.spans[a].count)
            orvane_webgl_vertices(a, buffers.data(Attribute(a)) + first, int(first),
                                  int(upload.spans[a].count * n));
    }
}

static void replay(const Frame& frame, View view)
{
    if (!orvane_webgl_frame()) return;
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
            const Presented p = presentation.viewport(view, frame.viewports()[c.index]);
            issue_mask(p.mask);
            orvane_webgl_viewport(p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height);
            break;
        }
        case CommandKind::bind_texture: orvane_webgl_bind_texture(frame.textures()[c.index].name); break;
        case CommandKind::state: {
            const DrawState& s = frame.states()[c.index];
            orvane_webgl_state(s.modelview, s.projection, int(s.fog), s.fog_start, s.fog_end, s.fog_colour[0],
                               s.fog_colour[1], s.fog_colour[2], int(s.texturing), int(s.blend), s.blend_source,
                               s.blend_destination);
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
static bool made_again()
{
    static int contexts_seen = 0;
    const int made = EM_ASM_INT({ return Module.orvaneContextsMade | 0; });
    if (made == contexts_seen) return false;
    contexts_seen = made;
    orvane_webgl_make();
    vertex_buffers().forget();
    for (const KeptTexture& t : texture_keeper().textures()) {
        for (const auto& p : t.parameters) orvane_webgl_texture_parameter(t.name, p.first, p.second);
        for (const TextureImage& i : t.images)
            orvane_webgl_texture_image(t.name, i.level, i.internal_format, i.width, i.height, i.format, i.type,
                                       i.pixels.empty() ? nullptr : i.pixels.data(), int(i.pixels.size()));
    }
    if (const Frame* last = frame_sender().last_sent()) replay(*last, View(page_view()));
    return true;
}

void orvane_gl_send_frame()
{
    FrameSender& sender = frame_sender();
    // Given back between two waits of the loop: this frame is drawn on the new context too.
    if (made_again()) sender.forget();
    // A canvas resized is drawn afresh: the browser may have dropped what it showed.
    static int drawing_size = 0;
    const int size = orvane_webgl_drawing_size();
    if (size != drawing_size) sender.forget();
    drawing_size = size;
    // A frame drawn in another view than the last one sent is sent, as is one the page asks for.
    static View sent_view = View::crossed;
    const bool headset = page_headset();
    const View view = headset ? View::crossed : View(page_view());
    const bool wanted = page_wants_frame();
    if (view != sent_view || wanted) sender.forget();
    const Frame* to_send = sender.finish();
    record_frame(sender.finished(), to_send != nullptr);
    if (!to_send) return;
    replay(*to_send, view);
    if (headset) hand_to_headset(*to_send);
    sent_view = view;
    page_frame_sent();
}

void orvane_gl_go_on()
{
    // The page shown again: its next frame is drawn, whatever the browser kept of the canvas.
    if (!made_again()) frame_sender().forget();
}
