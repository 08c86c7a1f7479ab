// SPDX-License-Identifier: MIT
/* Asks a top-level window to close the way a window manager does: a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
 * Usage: wm_delete DISPLAY WINDOW_ID
 * Exit status: 0 sent, 1 usage or display error, 2 the window does not take
 * part in WM_DELETE_WINDOW (a window manager would not send it either). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

static int takes_delete_window(Display* display, Window window, Atom delete_window)
{
    Atom* protocols = NULL;
    int count = 0;
    int found = 0;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i) {
            if (protocols[i] == delete_window) found = 1;
        }
        XFree(protocols);
    }
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s DISPLAY WINDOW_ID\n", argv[0]);
        return 1;
    }
    Display* display = XOpenDisplay(argv[1]);
    if (!display) {
        fprintf(stderr, "cannot open display %s\n", argv[1]);
        return 1;
    }
    const Window window = (Window)strtoul(argv[2], NULL, 0);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!takes_delete_window(display, window, delete_window)) {
        fprintf(stderr, "window 0x%lx does not list WM_DELETE_WINDOW\n", (unsigned long)window);
        XCloseDisplay(display);
        return 2;
    }

    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)delete_window;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
