// SPDX-License-Identifier: MIT
// Watches a window of another program from outside and times its buffer
// swaps: every swap puts the new frame into the window, which the X server
// reports as damage. Nothing is loaded into the watched program.
//
//   swap_watch WINDOW_ID SKIP_SECONDS SECONDS
//
// Skips the swaps of the first SKIP_SECONDS, then records SECONDS and prints
// the swap count, the frames per second and the spread of the swap periods.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_stats.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        puts("usage: swap_watch WINDOW_ID SKIP_SECONDS SECONDS");
        return 2;
    }
    const Window window = Window(strtoul(argv[1], nullptr, 0));
    const double skip_ms = atof(argv[2]) * 1000, record_ms = atof(argv[3]) * 1000;
    Display* display = XOpenDisplay(nullptr);
    int event_base, error_base;
    if (!display || !XDamageQueryExtension(display, &event_base, &error_base)) {
        puts("swap_watch: no X display with the DAMAGE extension");
        return 1;
    }
    // SDL draws into a child of its named window, and damage to the child
    // shows in the parent too: watch the child alone when there is one.
    Window watched = window, root, parent, *children = nullptr;
    unsigned child_count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &child_count) && children) {
        if (child_count == 1) watched = children[0];
        XFree(children);
    }
    XDamageCreate(display, watched, XDamageReportRawRectangles);
    XFlush(display);

    // One swap can arrive as several rectangles; the last one has more false.
    const double start = now_ms();
    std::vector<double> swaps;
    for (;;) {
        const double elapsed = now_ms() - start;
        if (elapsed >= skip_ms + record_ms) break;
        if (!XPending(display)) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 5);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base + XDamageNotify) continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (!damage.more && elapsed >= skip_ms) swaps.push_back(now_ms());
    }
    std::vector<double> periods;
    for (size_t i = 1; i < swaps.size(); ++i) periods.push_back(swaps[i] - swaps[i - 1]);
    const double span = swaps.size() > 1 ? swaps.back() - swaps.front() : 0;
    printf("swaps=%zu fps=%.2f median_ms=%.3f p95_ms=%.3f p99_ms=%.3f min_ms=%.3f max_ms=%.3f\n", swaps.size(),
           span > 0 ? 1000.0 * periods.size() / span : 0.0, percentile(periods, 50), percentile(periods, 95),
           percentile(periods, 99), percentile(periods, 0), percentile(periods, 100));
    XCloseDisplay(display);
    return 0;
}
