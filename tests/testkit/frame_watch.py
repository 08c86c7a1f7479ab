# SPDX-License-Identifier: MIT
"""Counts the frames a window shows, from outside: each buffer swap puts the new
frame into the window, which the X server reports as damage. Unlike a trace,
which its writer holds back in chunks, this count is never behind the program."""

import ctypes
import ctypes.util
import select

_X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_XDAMAGE = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")

_X_DAMAGE_NOTIFY = 0  # offset of DamageNotify from the extension's event base
_REPORT_RAW_RECTANGLES = 0


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", _DamageNotify), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


# Xlib's default handler ends the process on an error, such as a request on a window
# that its program has just destroyed; the watch outlives its window without a word.
@_ERROR_HANDLER
def _ignore_error(display, event):
    return 0


_X11.XOpenDisplay.restype = ctypes.c_void_p
_X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_X11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_X11.XSetErrorHandler.restype = ctypes.c_void_p
_X11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_X11.XFree.argtypes = [ctypes.c_void_p]
_X11.XPending.argtypes = [ctypes.c_void_p]
_X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XFlush.argtypes = [ctypes.c_void_p]
_X11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_XDAMAGE.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
_XDAMAGE.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
_XDAMAGE.XDamageCreate.restype = ctypes.c_ulong
_X11.XSetErrorHandler(_ignore_error)


class FrameWatchError(Exception):
    """The display cannot be watched (no connection or no DAMAGE extension)."""


class FrameWatch:
    """The swaps of one window on a display, counted from the moment the watch starts."""

    def __init__(self, display_name, window):
        self._display = _X11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise FrameWatchError("cannot open display %s" % display_name)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _XDAMAGE.XDamageQueryExtension(self._display, ctypes.byref(event_base), ctypes.byref(error_base)):
            self.close()
            raise FrameWatchError("display %s has no DAMAGE extension" % display_name)
        self._notify = event_base.value + _X_DAMAGE_NOTIFY
        # SDL draws into a child of its named window, and damage to the child
        # shows in the parent too: watch the child alone when there is one.
        watched = window
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if _X11.XQueryTree(self._display, window, ctypes.byref(root), ctypes.byref(parent),
                           ctypes.byref(children), ctypes.byref(count)) and children:
            if count.value == 1:
                watched = children[0]
            _X11.XFree(children)
        _XDAMAGE.XDamageCreate(self._display, watched, _REPORT_RAW_RECTANGLES)
        _X11.XSync(self._display, 0)
        self._swaps = 0

    def count(self, sync=False):
        """The swaps seen so far. With sync, first a round trip to the server, so that
        every swap the server handled before this call is counted."""
        if sync:
            _X11.XSync(self._display, 0)
        event = _Event()
        while _X11.XPending(self._display):
            _X11.XNextEvent(self._display, ctypes.byref(event))
            # One swap may come as several rectangles; the last one has more false.
            if event.type == self._notify and not event.damage.more:
                self._swaps += 1
        return self._swaps

    def wait(self, timeout):
        """Waits up to timeout seconds for news from the server."""
        select.select([_X11.XConnectionNumber(self._display)], [], [], timeout)

    def close(self):
        if self._display:
            _X11.XCloseDisplay(self._display)
            self._display = None
