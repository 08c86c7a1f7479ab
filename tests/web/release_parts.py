# SPDX-License-Identifier: MIT
"""The page users get holds nothing of the test build's: no capture, no bracket, no test hook.

Run as: tests/web/release_parts.py PAGES_DIR (PYTHONPATH=tests), PAGES_DIR holding the page
(scripts/web.sh) and its test page in test/ (scripts/web.sh --test). The page's wasm exports
nothing of the program's own but main, its script calls no capture and names no test hook;
the test page, read the same way, exports the capture, so the reading itself is seen to work.
"""

import os
import re
import sys
import unittest

from testkit import suite

PAGES = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 and os.sep in sys.argv[1] else None
# What only the test build holds, as the page's script names it.
TEST_ONLY = re.compile(r"orvaneTest|_orvane_capture|_orvane_context_options|_orvane_context_made|Bracket")
# The tests' emulated headset (tests/testkit/headset.py), which the test page alone may load.
EMULATOR = re.compile(r"iwer|IWER|emulated_headset|headset=emulated")


def leb128(data, at):
    """The unsigned LEB128 number at `at`, and where it ends."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def name_at(data, at):
    """The length-prefixed name at `at`, and where it ends."""
    size, at = leb128(data, at)
    return data[at:at + size].decode(), at + size


def sections(data):
    """The wasm module's sections: (id, bytes) each."""
    assert data[:4] == b"\0asm", "not a wasm module"
    at = 8
    while at < len(data):
        section, at = data[at], at + 1
        size, at = leb128(data, at)
        yield section, data[at:at + size]
        at += size


def exports(data):
    """The names the module exports."""
    names = []
    for section, body in sections(data):
        if section == 7:
            count, at = leb128(body, 0)
            for _ in range(count):
                name, at = name_at(body, at)
                _, at = leb128(body, at + 1)
                names.append(name)
    return names


def function_names(data):
    """The functions' names of a "name" section, where the module has one (emcc --profiling-funcs)."""
    names = []
    for section, body in sections(data):
        if section != 0 or name_at(body, 0)[0] != "name":
            continue
        at = name_at(body, 0)[1]
        while at < len(body):
            kind, at = body[at], at + 1
            size, at = leb128(body, at)
            if kind == 1:
                count, sub = leb128(body, at)
                for _ in range(count):
                    _, sub = leb128(body, sub)
                    name, sub = name_at(body, sub)
                    names.append(name)
            at += size
    return names


def read(*parts):
    with open(os.path.join(PAGES, *parts), "rb") as f:
        return f.read()


class ReleasePartsTest(unittest.TestCase):

    def setUp(self):
        if not PAGES or not os.path.exists(os.path.join(PAGES, "test", "orvane.wasm")):
            self.skipTest("no page and test page in %s: scripts/web.sh and scripts/web.sh --test build them" % PAGES)

    def test_the_page_exports_nothing_of_its_own_but_main(self):
        own = [n for n in exports(read("orvane.wasm")) if n.startswith("orvane_")]
        self.assertEqual(own, [], "the page users get exports the test build's")
        self.assertEqual([n for n in function_names(read("orvane.wasm")) if re.search("capture|racket", n)], [])

    def test_the_test_page_exports_its_capture(self):
        self.assertIn("orvane_capture", exports(read("test", "orvane.wasm")))

    def test_the_page_script_names_no_test_part(self):
        for page in ("orvane.js", "orvane-standalone.html"):
            found = sorted(set(TEST_ONLY.findall(read(page).decode("utf-8", "replace"))))
            self.assertEqual(found, [], page)
        self.assertTrue(TEST_ONLY.search(read("test", "orvane.js").decode()), "the test page names none")

    def test_the_page_carries_no_emulator(self):
        for page in ("orvane.html", "orvane.js", "orvane-standalone.html"):
            self.assertEqual(sorted(set(EMULATOR.findall(read(page).decode("utf-8", "replace")))), [], page)
        self.assertEqual([n for n in os.listdir(PAGES) if EMULATOR.search(n)], [])
        self.assertTrue(EMULATOR.search(read("test", "test_hooks.js").decode()), "the test page loads none")


if __name__ == "__main__":
    suite.main()
