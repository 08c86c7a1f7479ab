#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Headset view in an emulated headset (iwer), and the page without a headset.

Run as: tests/web/test_headset.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests).
"""

import json
import math
import struct
import unittest
import zlib

from testkit import REPO, browsers, headset as h, suite
from testkit.page_suite import Options, PageCase, logic_here


def errors(page):
    return page.evaluate("orvaneTest.errors.concat(orvaneTest.violations || [])")


class HeadsetCase(PageCase):
    QUERY = h.QUERY
    HANDLER = h.Handler

    def setUp(self):
        if not h.installed():
            self.skipTest("the emulator is not installed (scripts/setup.sh --web)")
        super().setUp()
        self.page.wait_for("!document.getElementById('headset').hidden", what="the Headset button offered")


class EyePicturesTest(HeadsetCase):

    def test_probe(self):
        self.start_scene("1")
        h.enter(self.page)
        h.one_to_one(self.page)
        got = h.frame(self.page, compare=True)
        print(json.dumps(got))


if __name__ == "__main__":
    suite.main()
