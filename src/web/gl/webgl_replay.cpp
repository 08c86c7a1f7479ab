// SPDX-License-Identifier: MIT
// The frame's command list replayed on the WebGL backend, in order, and the
// layer's objects made again on a context made anew (as Dear ImGui's OpenGL 3
// backend makes its device objects again): the textures under their names,
// then the last frame sent, so the canvas shows what it showed.
#include <emscripten.h>

#include "web/gl/layer.h"
#include "web/gl/webgl_backend.h"

static void replay(const Frame& frame)
{
    const std::vector<DrawVertex>& vertices = frame.vertices();
    static_assert(sizeof(DrawVertex) == 10 * sizeof(GLfloat), "ten packed floats");
    if (!orvane_webgl_vertices(vertices.data(), int(vertices.size() * 10))) return;
    for (const Command& c : frame.commands()) {
        switch (c.kind) {
        case CommandKind::clear: {
            const Clear& clear = frame.clears()[c.index];
            orvane_webgl_clear(clear.mask, clear.colour[0], clear.colour[1], clear.colour[2], clear.colour[3]);
            break;
        }
        case CommandKind::viewport: {
            const Viewport& v = frame.viewports()[c.index];
            orvane_webgl_viewport(v.x, v.y, v.width, v.height);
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
            orvane_webgl_draw(d.mode, GLint(d.first), GLsizei(d.count));
            break;
        }
        }
    }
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
    for (const KeptTexture& t : texture_keeper().textures()) {
        for (const auto& p : t.parameters) orvane_webgl_texture_parameter(t.name, p.first, p.second);
        for (const TextureImage& i : t.images)
            orvane_webgl_texture_image(t.name, i.level, i.internal_format, i.width, i.height, i.format, i.type,
                                       i.pixels.empty() ? nullptr : i.pixels.data(), int(i.pixels.size()));
    }
    if (const Frame* last = frame_sender().last_sent()) replay(*last);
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
    const Frame* to_send = sender.finish();
    record_frame(sender.finished(), to_send != nullptr);
    if (to_send) replay(*to_send);
}

void orvane_gl_go_on()
{
    // The page shown again: its next frame is drawn, whatever the browser kept of the canvas.
    if (!made_again()) frame_sender().forget();
}
