// SPDX-License-Identifier: MIT
// The browser SDL answers SDL_GL_GetAttribute with what was asked for, so the
// start-up report would claim 16 x multisampling where the context has 4.
// Here the answers come from the WebGL context itself.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <emscripten.h>

// A WebGL parameter of the program's context; -1 without a context.
static int webgl_parameter(GLenum name)
{
    return EM_ASM_INT({ return Module.ctx ? Module.ctx.getParameter($0) | 0 : -1; }, name);
}

extern "C" int SDL_GL_GetAttribute(SDL_GLattr attribute, int* value)
{
    int got = 0;
    switch (attribute) {
    case SDL_GL_RED_SIZE: got = webgl_parameter(GL_RED_BITS); break;
    case SDL_GL_GREEN_SIZE: got = webgl_parameter(GL_GREEN_BITS); break;
    case SDL_GL_BLUE_SIZE: got = webgl_parameter(GL_BLUE_BITS); break;
    case SDL_GL_ALPHA_SIZE: got = webgl_parameter(GL_ALPHA_BITS); break;
    case SDL_GL_BUFFER_SIZE:
        got = webgl_parameter(GL_RED_BITS) + webgl_parameter(GL_GREEN_BITS) + webgl_parameter(GL_BLUE_BITS) +
              webgl_parameter(GL_ALPHA_BITS);
        break;
    case SDL_GL_DEPTH_SIZE: got = webgl_parameter(GL_DEPTH_BITS); break;
    case SDL_GL_STENCIL_SIZE: got = webgl_parameter(GL_STENCIL_BITS); break;
    // A WebGL canvas shows its drawing buffer only when the page hands control back: always a swap.
    case SDL_GL_DOUBLEBUFFER: got = webgl_parameter(GL_RED_BITS) < 0 ? -1 : 1; break;
    case SDL_GL_MULTISAMPLEBUFFERS: got = webgl_parameter(GL_SAMPLE_BUFFERS); break;
    case SDL_GL_MULTISAMPLESAMPLES: got = webgl_parameter(GL_SAMPLES); break;
    default: got = -1; break;
    }
    if (got < 0) return -1;
    if (value) *value = got;
    return 0;
}
