# SPDX-License-Identifier: MIT
"""WebDriver's input actions, alike in BiDi (Firefox) and classic WebDriver (WebKit)."""

# WebDriver's key values for the named keys (its code points for keys without a character).
KEYS = {name: name for name in "qawsedx0123456789"}
KEYS.update({
    "Escape": "\ue00c", "Up": "\ue013", "Down": "\ue015", "Left": "\ue012", "Right": "\ue014",
    "KP_0": "\ue01a", "KP_Add": "\ue025", "KP_Subtract": "\ue027", "KP_8": "\ue022",
    # The keypad's keys with NumLock off: Insert on keypad 0, the up arrow on keypad 8.
    "KP_Insert": "\ue05c", "KP_Up": "\ue059",
})


def keys(kind, names):
    return [{"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": KEYS[n]} for n in names]}]


def pointers_down(points, kinds):
    """Actions that put one pointer down on each point, of the kind beside it; with the pointers' (id, kind)."""
    actions = [{"type": "pointer", "id": "%s%d" % (kind, n), "parameters": {"pointerType": kind},
                "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                            {"type": "pointerDown", "button": 0}]}
               for n, ((x, y), kind) in enumerate(zip(points, kinds))]
    return actions, [(a["id"], kind) for a, kind in zip(actions, kinds)]


def pointers_move(pointers, x, y):
    return [{"type": "pointer", "id": pid, "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}]} for pid, kind in pointers]


def pointers_up(pointers):
    return [{"type": "pointer", "id": pid, "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerUp", "button": 0}]} for pid, kind in pointers]


class Pointers:
    """The pointers a tab holds down, by WebDriver actions sent with perform(sequences)."""

    def __init__(self, perform):
        self.perform = perform
        self.down = []

    def press(self, points, kinds):
        sequences, self.down = pointers_down(points, kinds)
        self.perform(sequences)

    def move(self, x, y):
        self.perform(pointers_move(self.down, x, y))

    def release(self):
        if self.down:
            self.perform(pointers_up(self.down))
            self.down = []
