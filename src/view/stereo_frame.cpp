// SPDX-License-Identifier: MIT
#include "view/stereo_frame.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

// Crossed layout: the left eye (eye 0) is shown in the right half.
void begin_eye_view(int eye)
{
    if (eye == 0) {
        // One clear covers both halves, so eye 1 also draws on a fresh background.
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(eye_view_width, 0, eye_view_width, window_height);
    } else {
        glViewport(0, 0, eye_view_width, window_height);
    }
}

// The divider is a full-viewport strip over pixel columns 511 and 512, drawn in
// the resting colour (opaque white) with the projection pushed and restored.
void end_eye_view(bool last)
{
    if (!last) return;
    glViewport(eye_view_width - 1, 0, 2, window_height);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glVertex2f(1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    SDL_GL_SwapBuffers();
}
