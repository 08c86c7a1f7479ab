#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the one-file page: the page with its script, its wasm and its pictures inside.

    PYTHONPATH=scripts/lib standalone_page.py BUILD_DIR OUT_HTML

Opened from disk it needs no server: the page takes the wasm and the picture
package from the base64 strings instead of fetching them. Its policy is its own:
it loads nothing from outside itself, and runs its inline scripts by their hashes.
"""

import base64
import os
import sys

import page_html

MARK = "<!-- orvane-inside -->"


def main():
    build, out = sys.argv[1:3]

    def read(name):
        with open(os.path.join(build, name), "rb") as f:
            return f.read()
    page = read("orvane.html").decode()
    if page.count(MARK) != 1:
        sys.exit("standalone_page.py: the page lacks its one %s line" % MARK)
    # No manifest from disk (an app installs from a server), and the icon inside too.
    page = "".join(line for line in page.splitlines(True) if 'rel="manifest"' not in line)
    icon = "data:image/png;base64," + base64.b64encode(read("orvane-192.png")).decode()
    page = page.replace('href="orvane-192.png"', 'href="%s"' % icon)
    script = read("orvane.js").decode()
    # Inside a script element only "</script" would end it early; "<\/" means the same to JavaScript.
    script = script.replace("</script", "<\\/script")
    inside = ('<script>var ORVANE_INSIDE = {wasm: "%s",\ndata: "%s"};</script>\n'
              '<script type="text/plain" id="orvane-js">%s</script>'
              % (base64.b64encode(read("orvane.wasm")).decode(), base64.b64encode(read("orvane.data")).decode(),
                 script))
    with open(out, "w") as f:
        f.write(page_html.with_policy(page.replace(MARK, inside), served=False))


if __name__ == "__main__":
    main()
