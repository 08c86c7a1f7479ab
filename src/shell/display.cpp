// SPDX-License-Identifier: MIT
#include "shell/display.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <cstdio>
#include <initializer_list>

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

// One attempt with the attributes last set; prints SDL's error when it fails.
static bool try_video_mode()
{
    if (SDL_SetVideoMode(window_width, window_height, 0, SDL_OPENGL)) return true;
    printf("SDL_SetVideoMode error: %s\n", SDL_GetError());
    return false;
}

// Lowers multisampling step by step down to none; true once a mode is set.
static bool try_lower_multisampling()
{
    for (int samples : {8, 4, 2}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        printf("Trying with %i x multisampling.\n", samples);
        if (try_video_mode()) return true;
    }
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    puts("Trying without multisampling.");
    return try_video_mode();
}

// Colour depth is lowered only after every multisampling variant of full colour failed.
static bool open_window()
{
    request_default_attributes();
    if (try_video_mode()) return true;
    puts("Couldn't initialize OpenGL with the default settings! Trying other settings...");
    if (try_lower_multisampling()) return true;
    puts("Trying with 16 bit colors...");
    request_16_bit_colour();
    puts("Trying with 16 x multisampling.");
    if (try_video_mode()) return true;
    return try_lower_multisampling();
}

// Prints what kind of context was obtained, against what was asked for.
static void report_context()
{
    char line[64];
    int value = 0;
    SDL_GL_GetAttribute(SDL_GL_BUFFER_SIZE, &value);
    snprintf(line, sizeof line, "Frame buffer size: %i / %i", value, requested_buffer_size);
    puts(line);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &value);
    snprintf(line, sizeof line, "Depth buffer size: %i / %i", value, requested_depth_size);
    puts(line);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &value);
    puts(value ? "Got doublebuffering" : "Couldn't get doublebuffering");
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &value);
    if (value) {
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &value);
        snprintf(line, sizeof line, "Got %i x multisampling", value);
        puts(line);
    } else {
        puts("Didn't get multisampling");
    }
}

void open_display()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        printf("SDL_Init error: %s\n", SDL_GetError());
        throw StartupError{0};
    }
    SDL_WM_SetCaption("Orvane", "Orvane");
    SDL_ShowCursor(SDL_ENABLE);
    if (!open_window()) throw StartupError{1};
    report_context();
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
