// SPDX-License-Identifier: MIT
#include "shell/display.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <cstdio>
#include <initializer_list>

#include "shell/context_report.h"
#include "view/stereo_frame.h"

// The frame buffer and depth sizes that the report compares against.
static const int requested_buffer_size = 32;
static const int requested_depth_size = 24;

static void request_default_attributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, requested_buffer_size);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, requested_depth_size);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 16);
}

// Depth and double buffering keep their default requests.
static void request_16_bit_colour()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 4);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 4);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 4);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 4);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 16);
}

// What the GL says about the frame buffer it now draws into.
static GlFramebuffer read_gl_framebuffer()
{
    GlFramebuffer gl;
    glGetIntegerv(GL_RED_BITS, &gl.red_bits);
    glGetIntegerv(GL_GREEN_BITS, &gl.green_bits);
    glGetIntegerv(GL_BLUE_BITS, &gl.blue_bits);
    glGetIntegerv(GL_ALPHA_BITS, &gl.alpha_bits);
    glGetIntegerv(GL_DEPTH_BITS, &gl.depth_bits);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &gl.sample_buffers);
    glGetIntegerv(GL_SAMPLES, &gl.samples);
    return gl;
}

// One attempt with the attributes last set, asking for `samples` samples per
// pixel. Fails when SDL sets no mode (its error is printed) and when the GL
// draws with fewer samples than asked for, which some SDL libraries give
// without an error.
static bool try_video_mode(int samples, GlFramebuffer& gl)
{
    if (!SDL_SetVideoMode(window_width, window_height, 0, SDL_OPENGL)) {
        printf("SDL_SetVideoMode error: %s\n", SDL_GetError());
        return false;
    }
    gl = read_gl_framebuffer();
    const TryVerdict verdict = judge_try(samples, gl);
    if (!verdict.kept) puts(verdict.line.c_str());
    return verdict.kept;
}

// Lowers multisampling step by step down to none; true once a mode is set.
static bool try_lower_multisampling(GlFramebuffer& gl)
{
    for (int samples : {8, 4, 2}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        printf("Trying with %i x multisampling.\n", samples);
        if (try_video_mode(samples, gl)) return true;
    }
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    puts("Trying without multisampling.");
    return try_video_mode(0, gl);
}

// Colour depth is lowered only after every multisampling variant of full colour failed.
static bool open_window(GlFramebuffer& gl)
{
    request_default_attributes();
    if (try_video_mode(16, gl)) return true;
    puts("Couldn't initialize OpenGL with the default settings! Trying other settings...");
    if (try_lower_multisampling(gl)) return true;
    puts("Trying with 16 bit colors...");
    request_16_bit_colour();
    puts("Trying with 16 x multisampling.");
    if (try_video_mode(16, gl)) return true;
    return try_lower_multisampling(gl);
}

// SDL's answers about the window; the sample count only when it has multisampling.
static SdlContext read_sdl_context()
{
    SdlContext sdl;
    SDL_GL_GetAttribute(SDL_GL_BUFFER_SIZE, &sdl.buffer_size);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &sdl.depth_size);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &sdl.doublebuffer);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &sdl.multisample_buffers);
    if (sdl.multisample_buffers) SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &sdl.multisample_samples);
    return sdl;
}

void open_display()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        printf("SDL_Init error: %s\n", SDL_GetError());
        throw StartupError{0};
    }
    SDL_WM_SetCaption("Orvane", "Orvane");
    SDL_ShowCursor(SDL_ENABLE);
    GlFramebuffer gl;
    if (!open_window(gl)) throw StartupError{1};
    for (const std::string& line :
         report_lines(read_sdl_context(), gl, requested_buffer_size, requested_depth_size))
        puts(line.c_str());
}

// The state every later step relies on and leaves as found:
//  - blending with source alpha over one minus source alpha, and no depth test
//    ever, so the drawing order decides what covers what;
//  - linear black fog, its range moved per eye by Camera::apply;
//  - the perspective projection, set only here (others push and pop around it);
//  - resting matrix mode GL_MODELVIEW and resting colour opaque white;
//  - the viewport on the left half, where the info screen draws.
void set_gl_state()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_FOG);
    const GLfloat black[4] = {0, 0, 0, 0};
    glFogfv(GL_FOG_COLOR, black);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glViewport(0, 0, eye_view_width, window_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = float(eye_view_width) / float(window_height);
    gluPerspective(65, aspect, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
}
