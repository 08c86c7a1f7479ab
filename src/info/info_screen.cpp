// SPDX-License-Identifier: MIT
#include "info/info_screen.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "info/bitmap.h"
#include "platform/events.h"
#include "platform/key_state.h"
#include "platform/pacing.h"

// One picture strip: four (s, t) -> (x, y, z) vertices of a triangle strip.
struct StripVertex {
    float s, t, x, y, z;
};

// t = 0 is the top edge, so the top row of the picture is drawn on top.
static const StripVertex upper_strip[4] = {
    {0, 1, -1, 0.5f, -1}, {1, 1, 1, 0.5f, -1}, {0, 0, -1, 1, -1}, {1, 0, 1, 1, -1}};
static const StripVertex lower_strip[4] = {
    {0, 1, -1, 0, -1}, {1, 1, 1, 0, -1}, {0, 0, -1, 0.5f, -1}, {1, 0, 1, 0.5f, -1}};

// Makes a texture of the picture at path; without a picture it gets no image.
static GLuint load_texture(const char* path, std::uint32_t max_size)
{
    std::uint32_t width, height;
    std::uint8_t* pixels = load_bitmap(path, &width, &height, max_size);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (pixels) {
        glTexImage2D(GL_TEXTURE_2D, 0, 3, GLsizei(width), GLsizei(height), 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        delete[] pixels;
    }
    return texture;
}

static void draw_strip(GLuint texture, const StripVertex (&strip)[4])
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_TRIANGLE_STRIP);
    for (const StripVertex& v : strip) {
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
}

// Draws both strips with identity matrices into the viewport left by the
// start-up (the left half), so they fill its top 288 rows. Fog is off while
// the textures draw; matrices, texturing and fog are left as found.
static void draw_info_frame(GLuint upper, GLuint lower)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    draw_strip(upper, upper_strip);
    draw_strip(lower, lower_strip);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_FOG);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    SDL_GL_SwapBuffers();
}

std::uint8_t held_choice()
{
    if (key_held(SDLK_1)) return 1;
    if (key_held(SDLK_2)) return 2;
    if (key_held(SDLK_3)) return 3;
    return 0;
}

static void delete_textures(GLuint upper, GLuint lower)
{
    glDeleteTextures(1, &upper);
    glDeleteTextures(1, &lower);
}

std::uint8_t show_info_screen()
{
    FramePacer pacer;
    pacer.start(SDL_GetTicks());
    // A picture past the GL's limit could not be uploaded, so the reader refuses it unread.
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    const std::uint32_t limit = max_size > 0 ? std::uint32_t(max_size) : 0;
    const GLuint upper = load_texture("img/info1.bmp", limit);
    const GLuint lower = load_texture("img/info2.bmp", limit);
    for (;;) {
        key_state = SDL_GetKeyState(nullptr);
        if (const std::uint8_t choice = held_choice()) {
            delete_textures(upper, lower);
            return choice;
        }
        pacer.begin_frame();
        draw_info_frame(upper, lower);
        pace_frame(pacer);
        if (quit_requested()) {
            delete_textures(upper, lower);
            return 0;
        }
    }
}
