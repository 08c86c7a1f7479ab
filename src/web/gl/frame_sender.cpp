// SPDX-License-Identifier: MIT
#include "web/gl/frame_sender.h"

Frame& FrameSender::recording()
{
    if (done) {
        frames[now].reset();
        done = false;
    }
    return frames[now];
}

const Frame* FrameSender::finish(const PageInputs& page, int drawing_size)
{
    // A canvas resized is drawn afresh: the browser may have dropped what it showed.
    if (drawing_size != drawing_size_) shown = false;
    drawing_size_ = drawing_size;
    if (page.view != sent_view || page.frame_wanted) shown = false;
    recording();
    done = true;
    finished_at = now;
    if (shown && frames[now].same_as(frames[1 - now])) return nullptr;
    now = 1 - now;
    shown = sent_once = true;
    sent_view = page.view;
    return &frames[finished_at];
}
