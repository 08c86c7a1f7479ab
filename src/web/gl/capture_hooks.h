// SPDX-License-Identifier: MIT
#pragma once

#include "web/gl/command_list.h"

// What the test build's capture (src/web/capture/capture.cpp) is told: each
// frame at its swap and whether it is sent, each texture upload and each
// clear. The page users get is built without ORVANE_TEST_PARTS: there they are
// nothing, and the release holds none of it.
#ifdef ORVANE_TEST_PARTS
void capture_frame(const Frame& frame, bool sent);
void capture_upload();
void capture_clear();
#else
inline void capture_frame(const Frame&, bool) {}
inline void capture_upload() {}
inline void capture_clear() {}
#endif
