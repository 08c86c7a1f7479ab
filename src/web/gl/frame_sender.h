// SPDX-License-Identifier: MIT
#pragma once

#include "web/gl/command_list.h"
#include "web/page/page_interface.h"

// Which frames go to WebGL. The program draws every frame afresh, the info
// screen 100 times a second, and each frame sent costs the browser a
// composite (with a software GPU, most of a core). A canvas is presented
// again only once it is drawn into, so a frame that repeats the one last sent
// is not sent: the canvas keeps showing it. The last frame sent is kept, to
// draw again on a context made anew. Whether a frame goes out is decided in
// one place, finish().
class FrameSender {
public:
    // The frame being recorded; the first call after finish() starts it empty.
    Frame& recording();
    // At the buffer swap: the recorded frame where it goes out, from now on the
    // last one sent; null where the canvas shows what it holds already: it
    // repeats the last one sent, in the same view and on a drawing buffer of
    // the same size (width * 65536 + height), and the page wants no frame.
    const Frame* finish(const PageInputs& page, int drawing_size);
    // The frame finish() took, until the next is recorded.
    const Frame& finished() const { return frames[finished_at]; }
    // The next frame goes out whatever it holds (the page shown again, a context made anew).
    void send_next() { shown = false; }
    // The last frame sent, to send again once the context is made anew; null before the first.
    const Frame* last_sent() const { return sent_once ? &frames[1 - now] : nullptr; }

private:
    Frame frames[2];
    int now = 0; // the one recorded; the other is the last sent
    int finished_at = 0;
    bool done = false;  // frames[now] is to be emptied before it is recorded into
    bool shown = false; // the last frame sent is what the canvas shows
    bool sent_once = false;
    View sent_view = View::crossed;
    int drawing_size_ = 0;
};
