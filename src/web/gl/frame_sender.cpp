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

const Frame* FrameSender::finish()
{
    recording();
    done = true;
    finished_at = now;
    if (shown && frames[now].same_as(frames[1 - now])) return nullptr;
    now = 1 - now;
    shown = sent_once = true;
    return &frames[finished_at];
}
