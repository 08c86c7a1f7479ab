// SPDX-License-Identifier: MIT
// Preloaded into the viewer (LD_PRELOAD): before each SDL_SetVideoMode it
// writes one line to the file that ORVANE_VIDEO_MODE_REQUESTS names, with the
// call's arguments and every GL attribute set so far, which is what the try
// asks the SDL library for; after it, whether a window came. Each
// SDL_GL_GetAttribute writes a line with the library's answer. Every call goes
// on to the SDL 1.2 library loaded after this one, unchanged.
#define _GNU_SOURCE
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

// The names the test reads the attributes by, in SDL_GLattr's order.
static const char* const names[] = {
    "RED_SIZE", "GREEN_SIZE", "BLUE_SIZE", "ALPHA_SIZE", "BUFFER_SIZE", "DOUBLEBUFFER", "DEPTH_SIZE",
    "STENCIL_SIZE", "ACCUM_RED_SIZE", "ACCUM_GREEN_SIZE", "ACCUM_BLUE_SIZE", "ACCUM_ALPHA_SIZE", "STEREO",
    "MULTISAMPLEBUFFERS", "MULTISAMPLESAMPLES", "ACCELERATED_VISUAL", "SWAP_CONTROL"};
enum { attribute_count = sizeof names / sizeof names[0] };

static int values[attribute_count];
static int set[attribute_count];

static FILE* log_file(void)
{
    static FILE* file;
    if (!file) {
        const char* path = getenv("ORVANE_VIDEO_MODE_REQUESTS");
        file = fopen(path ? path : "/dev/null", "a");
    }
    return file;
}

static void* next(const char* name)
{
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "video_mode_requests: no %s after this library\n", name);
        abort();
    }
    return f;
}

int SDL_GL_SetAttribute(SDL_GLattr attr, int value)
{
    static int (*real)(SDL_GLattr, int);
    if (!real) real = (int (*)(SDL_GLattr, int))next("SDL_GL_SetAttribute");
    if ((unsigned)attr < attribute_count) {
        values[attr] = value;
        set[attr] = 1;
    }
    return real(attr, value);
}

int SDL_GL_GetAttribute(SDL_GLattr attr, int* value)
{
    static int (*real)(SDL_GLattr, int*);
    if (!real) real = (int (*)(SDL_GLattr, int*))next("SDL_GL_GetAttribute");
    const int result = real(attr, value);
    FILE* file = log_file();
    if (file && (unsigned)attr < attribute_count) {
        fprintf(file, "SDL_GL_GetAttribute %s=%d -> %d\n", names[attr], *value, result);
        fflush(file);
    }
    return result;
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static SDL_Surface* (*real)(int, int, int, Uint32);
    if (!real) real = (SDL_Surface* (*)(int, int, int, Uint32))next("SDL_SetVideoMode");
    FILE* file = log_file();
    if (file) {
        fprintf(file, "SDL_SetVideoMode %d %d %d 0x%x", width, height, bpp, (unsigned)flags);
        for (int i = 0; i < attribute_count; ++i)
            if (set[i]) fprintf(file, " %s=%d", names[i], values[i]);
        fflush(file);
    }
    SDL_Surface* surface = real(width, height, bpp, flags);
    if (file) {
        fprintf(file, " -> %s\n", surface ? "window" : "null");
        fflush(file);
    }
    return surface;
}
