# SPDX-License-Identifier: MIT
"""The page's own HTTP server: one directory on 127.0.0.1, on a free port, in a thread.

    with PageServer("build-web/test") as server:
        page = browser.open(server.url("orvane.html"))
"""

import functools
import http.server
import threading

# How long a held file waits at most for the test to let it go.
HELD_AT_MOST = 600.0


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's files with their types; a derived handler may change what is served."""

    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

    def log_message(self, *args):
        pass

    def do_GET(self):
        name = self.path.split("?")[0].lstrip("/")
        if name in self.server.missing:
            self.send_error(404)
            return
        # A test rebuilds files within the second it served them, and Last-Modified counts whole
        # seconds: answered "not modified", a browser would keep the old build's file.
        del self.headers["If-Modified-Since"]
        if name in self.server.held:
            # Held back (within a generous bound) while the test looks at the page still loading.
            self.server.let_go.wait(HELD_AT_MOST)
        super().do_GET()


class PageServer:
    """Files named in missing are not found (404); those in held answer only once let_go() is called."""

    def __init__(self, directory, missing=(), held=(), handler=None):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(handler or Handler, directory=directory))
        self.httpd.missing = set(missing)
        self.httpd.held = set(held)
        self.httpd.let_go = threading.Event()
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_address[1], path)

    def let_go(self):
        """The held files are sent from now on."""
        self.httpd.let_go.set()

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.let_go()
        self.httpd.shutdown()
        self.httpd.server_close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
