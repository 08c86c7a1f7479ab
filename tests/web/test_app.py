# SPDX-License-Identifier: MIT
"""The served page as an app: its manifest and icons, installable in Chromium, and offline after one visit.

Run as: tests/web/test_app.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests);
the user page beside the test page is the one served. Each build's service
worker names its version: a new build replaces the old one whole, on the visit
after the one that found it.
"""

import os
import struct
import subprocess

from testkit import REPO, suite
from testkit.page_suite import FILES, AppCase, Options, engines

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class ManifestTest(AppCase):

    def test_manifest_and_icons(self):
        manifest = self.page.evaluate("fetch('orvane.webmanifest').then(r => r.json())")
        self.assertEqual({k: manifest[k] for k in ("name", "short_name", "display", "orientation", "start_url")},
                         {"name": "Orvane", "short_name": "Orvane", "display": "standalone",
                          "orientation": "landscape", "start_url": "orvane.html"})
        self.assertTrue(manifest["description"])
        self.assertEqual(sorted((i["src"], i["sizes"]) for i in manifest["icons"]),
                         [("orvane-192.png", "192x192"), ("orvane-512.png", "512x512")])
        for size in (192, 512):
            self.assertEqual(png_size(os.path.join(self.build, "orvane-%d.png" % size)), (size, size))


# Installability is Chromium's own check; a browser context of the kit's own is off the record, where
# Chromium installs nothing ("in-incognito"), so the page is in the browser's own profile.
@engines("chromium")
class InstallableTest(AppCase):
    OWN_BROWSER = True

    def test_chromium_finds_it_installable(self):
        self.kept()
        errors = self.page.tab.send("Page.getInstallabilityErrors")["installabilityErrors"]
        print("\ninstallability errors: %r" % errors, flush=True)
        self.assertEqual(errors, [])


class OfflineTest(AppCase):

    def test_a_reload_without_the_server_runs_the_page(self):
        version, kept = self.kept()
        self.assertEqual(kept, FILES)
        self.server.stop()
        self.visit()
        self.start_scene("1")
        print("\n%s: offline reload of %s drew scene 1" % (Options.engine, version), flush=True)

    def test_a_new_build_replaces_the_old_one_whole_on_the_next_visit(self):
        old, _ = self.kept()
        # A new build: another page (a mark in it) and so another version of the worker.
        page = os.path.join(self.build, "orvane.html")
        with open(page) as f:
            html = f.read()
        with open(page, "w") as f:
            f.write(html.replace("</body>", "<!-- the next build -->\n</body>"))
        subprocess.run(["python3", os.path.join(REPO, "scripts", "lib", "app_files.py"), self.build], check=True)
        new_build = "document.documentElement.outerHTML.includes('the next build')"
        # The visit that finds it still runs the old build, whole, and lets the new one take over.
        self.visit()
        self.assertFalse(self.page.evaluate(new_build))
        self.page.wait_for("(async () => { const names = (await caches.keys()).filter(n => n.startsWith('orvane-'));"
                           " return names.length === 1 && names[0] !== %r; })()" % old,
                           what="the new build's worker in control, the old build's files gone")
        # The next visit runs the new build, and only its files are kept.
        self.visit()
        self.assertTrue(self.page.evaluate(new_build))
        new, kept = self.kept()
        self.assertNotEqual(new, old)
        self.assertEqual(kept, FILES)


if __name__ == "__main__":
    suite.main()
