// SPDX-License-Identifier: MIT
#pragma once

// Where one eye stands and how far the fog band reaches, for one eye view.
struct EyeView {
    double eye_x, eye_y, eye_z;
    float fog_start, fog_end;
};

// Orbit camera circling the origin, where the model sits.
class Camera {
public:
    float azimuth = 0;  // radians around the y axis; 0 is on +z
    float height = 0;   // y of the eye
    float distance = 8; // horizontal distance of the eye from the y axis

    // Moves the camera by the held arrow and keypad keys.
    void update();
    // The orbit angle of eye 0 or 1: 0.1 radians apart, symmetric about azimuth.
    float eye_angle(int eye) const;
    // The eye position and fog range for eye 0 or 1.
    EyeView eye_view(int eye) const;
    // Loads the modelview matrix with that eye's view and sets the fog range.
    void apply(int eye) const;
};
