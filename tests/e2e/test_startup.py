# SPDX-License-Identifier: MIT
"""Start-up console lines and exit status of the real viewer, on servers that give different contexts."""

import os
import signal
import unittest

from testkit import console, pictures, suite, viewer, xserver


# Screens whose GLX visuals end the fallback chain at different attempts.
SERVERS = {"24-bit": ([], "1024x768x24"), "16-bit": ([], "1024x768x16")}


def quit_by(app, how):
    if how == "escape":
        app.tap("Escape")
    else:
        app.close_window()


class StartupTest(unittest.TestCase):

    def run_viewer(self, server, where, how):
        """Runs the viewer to the given screen, quits it the given way; returns (status, stdout, stderr)."""
        extra, screen = SERVERS[server]
        with xserver.XServer(extra, screen) as x, viewer.Viewer(x) as app:
            app.wait_window()
            if where == "scene 1":
                viewer.start_scene(app, "1")
            quit_by(app, how)
            status = app.wait_exit()
            return status, app.stdout(), app.stderr()

    def check_stdout(self, stdout):
        setup, report, rest = console.split_startup(stdout)
        samples = console.reported_samples(report)
        chains = console.expected_setup_chains(samples)
        self.assertTrue(chains, "no attempt asks for %d samples:\n%s" % (samples, stdout))
        self.assertTrue(any(console.lines_match(setup, chain) for chain in chains),
                        "set-up lines do not follow the fallback chain to a %d-sample context:\n%s"
                        % (samples, stdout))
        self.assertEqual(rest, [console.reader_line(p) for p in pictures.PICTURES])
        return setup, report

    def test_console_lines_and_exit_status(self):
        for server in SERVERS:
            for where in ("info screen", "scene 1"):
                for how in ("escape", "close"):
                    with self.subTest(server=server, where=where, quit=how):
                        status, stdout, stderr = self.run_viewer(server, where, how)
                        setup, report = self.check_stdout(stdout)
                        print("%s, %s, %s: %d set-up lines, report %s"
                              % (server, where, how, len(setup), report[3]))
                        self.assertEqual(stderr, "")
                        self.assertEqual(status, 0)


class OutputTest(unittest.TestCase):
    """Each line reaches its reader when it is printed, not when the program ends."""

    def test_lines_arrive_while_running_and_survive_a_kill(self):
        # (where stdout goes, whether the viewer is killed with SIGKILL before the lines are read)
        for sink, killed in (("pipe", False), ("pipe", True), ("file", True)):
            with self.subTest(stdout=sink, killed=killed), xserver.XServer() as x, \
                    viewer.Viewer(x, stdout_pipe=sink == "pipe") as app:
                app.wait_window()
                # Once the info screen shows, every start-up line has been printed: waited for by the
                # window's frames, not by a clock.
                viewer.info_screen(app)
                if killed:
                    os.killpg(app.proc.pid, signal.SIGKILL)
                    app.wait_exit()
                stdout = app.read_pipe() if sink == "pipe" else app.stdout()
                if not killed:
                    self.assertTrue(app.running(), "the viewer ended before its lines were read")
                setup, report, rest = console.split_startup(stdout)
                self.assertEqual(rest, [console.reader_line(p) for p in pictures.PICTURES])
                if not killed:
                    app.tap("Escape")
                    self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    suite.main()
