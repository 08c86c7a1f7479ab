// SPDX-License-Identifier: MIT
// The page as users get it records nothing.
#include "web/gl/layer.h"

void record_frame(const Frame&, bool) {}
void record_upload() {}
void record_clear() {}
