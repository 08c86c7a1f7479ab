// SPDX-License-Identifier: MIT
// The page's presentation of the program's crossed-eye frame: as drawn, the
// two eyes exchanged, the eyes as red and cyan in one picture, or the left eye
// alone. The frame's list stays as the program made it; only the viewport each
// of its eyes is replayed into and the colour channels it may write change
// (webgl_replay.cpp), so every view keeps the multisampled picture (WebGL 1
// has no multisampled framebuffer to draw into and copy from).
#pragma once

#include "web/gl/command_list.h"
#include "web/page/page_interface.h"

struct ColourMask {
    bool red, green, blue, alpha;
};

struct PresentedViewport {
    Viewport viewport;
    ColourMask mask;
};

// Tells the program's viewports apart by the window's layout: the left eye's
// half (x 512), then the right eye's (x 0), then the divider (x 511, 2 wide).
// A viewport asked before a left eye's since the last divider is the one the
// info screen draws in, which every view shows as it is.
class Presentation {
public:
    // What a viewport the program asks for is issued as, in the view.
    PresentedViewport viewport(View view, const Viewport& asked);
    // A clear writes every channel, so that each frame starts on black in every view.
    static ColourMask clear_mask() { return {true, true, true, true}; }

private:
    bool left_eye_drawn = false;
};
