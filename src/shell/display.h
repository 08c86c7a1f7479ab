// SPDX-License-Identifier: MIT
#pragma once

// Ends start-up: code 0 when SDL did not start, 1 when no video mode could be set.
struct StartupError {
    int code;
};

// Starts SDL's video, opens the 1024 x 576 "Orvane" window through the
// fallback chain and prints the context report. Throws StartupError.
void open_display();

// Sets the OpenGL state that all later drawing relies on.
void set_gl_state();
