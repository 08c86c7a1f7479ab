// SPDX-License-Identifier: MIT
#include "view/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

#include "platform/key_state.h"

void Camera::update()
{
    if (key_held(SDLK_RIGHT)) azimuth = float(azimuth + 0.02);
    if (key_held(SDLK_LEFT)) azimuth = float(azimuth - 0.02);
    if (key_held(SDLK_UP)) height = float(height + 0.1);
    if (key_held(SDLK_DOWN)) height = float(height - 0.1);
    if (key_held(SDLK_KP_PLUS)) distance = float(distance + 0.1);
    if (key_held(SDLK_KP_MINUS)) distance = float(distance - 0.1);
    // Tested last so that it wins over every step of the same frame.
    if (key_held(SDLK_KP0)) {
        azimuth = 0;
        height = 0;
        distance = 8;
    }
}

float Camera::eye_angle(int eye) const
{
    return float(double(azimuth) + double(eye) / 10.0 - 0.05);
}

// The fog band runs from 2 units before the origin to 3 units behind it.
EyeView Camera::eye_view(int eye) const
{
    const double a = eye_angle(eye);
    const double r = std::sqrt(double(distance) * distance + double(height) * height);
    return {distance * std::sin(a), double(height), distance * std::cos(a), float(r - 2), float(r + 3)};
}

void Camera::apply(int eye) const
{
    const EyeView v = eye_view(eye);
    glLoadIdentity();
    gluLookAt(v.eye_x, v.eye_y, v.eye_z, 0, 0, 0, 0, 1, 0);
    glFogf(GL_FOG_START, v.fog_start);
    glFogf(GL_FOG_END, v.fog_end);
}
