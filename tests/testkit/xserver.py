# SPDX-License-Identifier: MIT
"""The one way the tests, benchmarks and picture scripts get an X server: an own Xvfb on a free display.

    with XServer() as x:
        subprocess.run(cmd, env=x.env())

For shell scripts:  python3 -m testkit.xserver [--screen WxHxD] [--no-glx] [--park-pointer] -- command...
runs the command with DISPLAY set to a fresh server and exits with its status.
"""

import argparse
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

from testkit.procs import KitError, die_with_parent, kill_group


class XServer:
    """An own Xvfb on a free display (found with -displayfd), without TCP and without server resets."""

    def __init__(self, extra_args=(), screen="1024x768x24", timeout=20.0, park_pointer=False):
        """extra_args go to Xvfb as they are, e.g. ["-extension", "GLX"]; screen is WxHxDEPTH of screen 0.
        park_pointer moves the pointer into the top left corner once the server runs: a window centred on
        the screen then does not open right under it."""
        self.extra_args = list(extra_args)
        self.screen = screen
        self.timeout = timeout
        self.park_pointer = park_pointer
        self.proc = None
        self.display = None
        self._log = None

    def start(self):
        """Starts Xvfb and waits until it has announced its display; returns self."""
        read_end, write_end = os.pipe()
        self._log = tempfile.TemporaryFile()
        args = ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                "-screen", "0", self.screen] + self.extra_args
        try:
            self.proc = subprocess.Popen(args, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                         stdout=self._log, stderr=self._log, start_new_session=True,
                                         preexec_fn=die_with_parent)
        finally:
            os.close(write_end)
        try:
            text = b""
            deadline = time.monotonic() + self.timeout
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    self.stop()
                    raise KitError("Xvfb did not announce a display: " + self.log())
                text += chunk
        finally:
            os.close(read_end)
        self.display = ":" + text.decode().strip()
        if self.park_pointer:
            try:
                subprocess.run(["xdotool", "mousemove", "0", "0"], env=self.env(), check=True, timeout=30,
                               stdout=subprocess.DEVNULL)
            except Exception:
                self.stop()
                raise
        return self

    def env(self, base=None):
        """A copy of base (default os.environ) with DISPLAY pointing at this server."""
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        return env

    def log(self):
        """What Xvfb printed so far."""
        if not self._log:
            return ""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def stop(self):
        """Stops Xvfb (SIGTERM, then SIGKILL) and waits for it; safe to call twice."""
        if self.proc:
            kill_group(self.proc, 5.0)
            self.proc = None
        if self._log:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m testkit.xserver",
                                     description="Runs a command on an own Xvfb and exits with its status.")
    parser.add_argument("--screen", default="1024x768x24", help="WxHxDEPTH of screen 0")
    parser.add_argument("--no-glx", action="store_true", help="a server without the GLX extension")
    parser.add_argument("--park-pointer", action="store_true", help="the pointer in the top left corner")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="-- command and its arguments")
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    extra = ["-extension", "GLX"] if args.no_glx else []
    with XServer(extra, args.screen, park_pointer=args.park_pointer) as x:
        child = subprocess.Popen(command, env=x.env())

        def forward(signum, frame):
            child.send_signal(signum)
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            signal.signal(sig, forward)
        status = child.wait()
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
