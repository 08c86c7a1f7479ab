#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the served page with its content security policy, the test page with its hooks under it.

    page_html.py PAGE_HTML OUT_HTML ON|OFF

With ON (the test page) the test hooks, test_hooks.js beside the page, are its
first script. The policy is a meta tag right after the charset's, ahead of
anything it governs; scripts/standalone_page.py gives the one-file page its own.
The page's inline scripts and styles are allowed by their hashes, so an inline
script or style planted in the page runs nowhere.
"""

import base64
import hashlib
import re
import sys

CHARSET = '<meta charset="utf-8">\n'
META = '<meta http-equiv="Content-Security-Policy" content="%s">\n'
HOOKS = '<script src="test_hooks.js"></script>\n'
# Every script element without src, executed or not: the one-file page runs its script's text by inserting it.
INLINE_SCRIPT = re.compile(r"<script\b(?![^>]*\bsrc=)[^>]*>(.*?)</script>", re.S)
STYLE = re.compile(r"<style\b[^>]*>(.*?)</style>", re.S)
POLICY_LINE = re.compile(r'<meta http-equiv="Content-Security-Policy" content="[^"]*">\n')


def digest(text):
    """A CSP hash source: the SHA-256 of the text's UTF-8 bytes, in base64."""
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def policy(page, served):
    """The policy of the page as it stands (served over HTTP, or the one-file page from file://).

    Nothing but what the page names is loaded or run: its own origin's files when served,
    nothing outside it when it is one file; the wasm is compiled ('wasm-unsafe-eval'),
    no other code is made from text, and there are no plugins, no base URL and no forms.
    """
    scripts = sorted(set(digest(text) for text in INLINE_SCRIPT.findall(page)))
    styles = sorted(set(digest(text) for text in STYLE.findall(page)))
    own = ["'self'"] if served else []
    directives = [
        ("default-src", ["'none'"]),
        ("script-src", own + ["'wasm-unsafe-eval'"] + scripts),
        ("style-src", styles or ["'none'"]),
        # The icons; the one-file page carries its own inside.
        ("img-src", own or ["data:"]),
    ]
    if served:
        # The wasm and the pictures, the manifest and the service worker: all beside the page.
        directives += [("connect-src", own), ("manifest-src", own), ("worker-src", own)]
    directives += [("object-src", ["'none'"]), ("base-uri", ["'none'"]), ("form-action", ["'none'"])]
    return "; ".join(" ".join([name] + values) for name, values in directives)


def with_policy(page, served):
    """The page with its policy (in place of any it had), right after its charset."""
    if page.count(CHARSET) != 1:
        sys.exit("page_html.py: the page lacks its one line %s" % CHARSET.strip())
    page = POLICY_LINE.sub("", page)
    return page.replace(CHARSET, CHARSET + META % policy(page, served))


def main():
    source, out, hooks = sys.argv[1:4]
    with open(source) as f:
        page = with_policy(f.read(), served=True)
    if hooks.upper() in ("ON", "TRUE", "YES", "1"):
        line = POLICY_LINE.search(page).group(0)
        page = page.replace(line, line + HOOKS)
    with open(out, "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
