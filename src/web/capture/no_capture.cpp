// SPDX-License-Identifier: MIT
// The page as users get it records nothing.
#include <emscripten.h>

#include "web/gl/layer.h"

void record_frame(const Frame&, bool) {}
void record_upload() {}
void record_clear() {}

// Its WebGL context is the one the program asks SDL for, and its making is not recorded.
extern "C" {
EMSCRIPTEN_KEEPALIVE void orvane_context_options() {}
EMSCRIPTEN_KEEPALIVE void orvane_context_made() {}
}
