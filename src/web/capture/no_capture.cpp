// SPDX-License-Identifier: MIT
// The page as users get it records nothing.
#include "web/gl/immediate.h"

void record_draw(GLenum, const std::vector<WebVertex>&, const DrawState&) {}
void record_clear() {}
