# SPDX-License-Identifier: MIT
"""WebDriver's input actions, alike in BiDi (Firefox) and classic WebDriver (WebKit)."""

from testkit import procs

# WebDriver's key values for the named keys (its code points for keys without a character).
KEYS = {name: name for name in "qawsedx0123456789"}
KEYS.update({
    "Escape": "\ue00c", "Up": "\ue013", "Down": "\ue015", "Left": "\ue012", "Right": "\ue014",
    "KP_0": "\ue01a", "KP_Add": "\ue025", "KP_Subtract": "\ue027", "KP_8": "\ue022",
    # The keypad's keys with NumLock off: Insert on keypad 0, the up arrow on keypad 8.
    "KP_Insert": "\ue05c", "KP_Up": "\ue059", "Shift": "\ue008",
})


def keys(kind, names):
    return [{"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": KEYS[n]} for n in names]}]


def pointer(pid, kind, steps):
    return {"type": "pointer", "id": pid, "parameters": {"pointerType": kind}, "actions": steps}


def to(x, y):
    return {"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}


DOWN, UP = {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}


class Pointers:
    """A tab's pointers (mouse, pen, fingers), wheel and Shift by WebDriver actions sent with perform(sequences).

    wheel_from_last: the driver's wheel event carries the scroll asked for less the one asked for
    before (WebKitWebDriver's), so each scroll asks for the sum so far.
    """

    def __init__(self, perform, wheel_from_last=False):
        self.perform = perform
        self.wheel_from_last = wheel_from_last
        self.wheel_sent = 0
        # The pointers down, each (id, kind), and whether Shift is down with them.
        self.pointers = []
        self.shift = False

    def down(self, points, kinds, shift):
        self.pointers = [("%s%d" % (kind, n), kind) for n, kind in enumerate(kinds)]
        sequences = [pointer(pid, kind, [to(x, y), DOWN]) for (pid, kind), (x, y) in zip(self.pointers, points)]
        if shift:
            sequences += keys("keyDown", ["Shift"])
        self.shift = shift
        self.perform(sequences)

    def move(self, points):
        self.perform([pointer(pid, kind, [to(x, y)]) for (pid, kind), (x, y) in zip(self.pointers, points)])

    def up(self):
        if not self.pointers:
            return
        sequences = [pointer(pid, kind, [UP]) for pid, kind in self.pointers]
        if self.shift:
            sequences += keys("keyUp", ["Shift"])
        self.perform(sequences)
        self.pointers, self.shift = [], False

    def cancel(self):
        raise procs.KitError("WebDriver's actions have no touch cancel")

    def hover(self, point):
        self.perform([pointer("mouse0", "mouse", [to(*point)])])

    def wheel(self, point, delta_y):
        sent = delta_y + self.wheel_sent if self.wheel_from_last else delta_y
        self.wheel_sent = sent
        x, y = point
        self.perform([{"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": int(x), "y": int(y), "deltaX": 0, "deltaY": sent, "origin": "viewport"}]}])

    def double_tap(self, point, kind):
        self.perform([pointer(kind + "9", kind, [to(*point), DOWN, UP, DOWN, UP])])
