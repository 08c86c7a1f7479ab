# SPDX-License-Identifier: MIT
"""The viewer's console lines: the display set-up's tries, the context report and the picture reader's lines."""

import os
import re

from testkit import REPO

# The ten attempts of the display set-up: (the lines announcing it, samples asked for).
ATTEMPTS = [([], 16), (["Trying with 8 x multisampling."], 8), (["Trying with 4 x multisampling."], 4),
            (["Trying with 2 x multisampling."], 2), (["Trying without multisampling."], 0),
            (["Trying with 16 bit colors...", "Trying with 16 x multisampling."], 16),
            (["Trying with 8 x multisampling."], 8), (["Trying with 4 x multisampling."], 4),
            (["Trying with 2 x multisampling."], 2), (["Trying without multisampling."], 0)]

ERROR_LINE = re.compile(r"SDL_SetVideoMode error: .+")
# An attempt that the library grants with fewer samples than asked for (the GL tells) is given up with this line.
TOO_FEW_LINE = re.compile(r"Got (-?\d+) x multisampling instead of (\d+)\.")
# A failed attempt ends with SDL's error or with that shortfall.
FAILED_LINE = re.compile(r"%s|%s" % (ERROR_LINE.pattern, TOO_FEW_LINE.pattern))
OTHER_SETTINGS = "Couldn't initialize OpenGL with the default settings! Trying other settings..."

# Each number is printed with %i from an int that SDL or the GL fills in: any sign may come.
REPORT = [re.compile(r"Frame buffer size: -?\d+ / 32"), re.compile(r"Depth buffer size: -?\d+ / 24"),
          re.compile(r"Got doublebuffering|Couldn't get doublebuffering"),
          re.compile(r"Got (-?\d+) x multisampling|Didn't get multisampling")]

# The last line of the context report, printed once the display set-up has ended.
REPORT_END = re.compile(r"^(Got -?\d+ x multisampling|Didn't get multisampling)$", re.M)


def failed_attempt_line(asked):
    """The line that ends a failed attempt asking for `asked` samples: SDL's error, or the GL's shortfall."""
    return re.compile(r"%s|Got -?\d+ x multisampling instead of %d\." % (ERROR_LINE.pattern, asked))


def chain_lines(failed, succeeded):
    """The set-up lines (strings, or a pattern for the line of a failed attempt) of a chain whose first `failed`
    attempts fail; with succeeded, the next attempt's announcement follows (the report is not included)."""
    lines = []
    for n in range(failed):
        lines += ATTEMPTS[n][0] + [failed_attempt_line(ATTEMPTS[n][1])]
        if n == 0:
            lines.append(OTHER_SETTINGS)
    if succeeded:
        lines += ATTEMPTS[failed][0]
    return lines


def line_matches(line, want):
    """True when line is the string want, or fully matches the pattern want."""
    return line == want if isinstance(want, str) else bool(want.fullmatch(line))


def lines_match(lines, wanted):
    """True when lines match wanted one by one (same count)."""
    return len(lines) == len(wanted) and all(line_matches(a, b) for a, b in zip(lines, wanted))


def check_lines(test, expected, lines):
    """Asserts that lines match expected (strings exact, patterns in full), line by line."""
    text = "\n".join(lines)
    test.assertEqual(len(lines), len(expected), "console was:\n" + text)
    for i, (want, got) in enumerate(zip(expected, lines)):
        test.assertTrue(line_matches(got, want), "line %d is %r, expected %r; console was:\n%s"
                        % (i + 1, got, getattr(want, "pattern", want), text))


def check_startup(test, lines):
    """Checks that lines begin with a chain that ends in a window and its report;
    returns (failed attempts, the lines after the report)."""
    failed = sum(1 for line in lines if FAILED_LINE.fullmatch(line))
    test.assertLess(failed, 10, "no window was opened:\n" + "\n".join(lines))
    expected = chain_lines(failed, True) + REPORT
    check_lines(test, expected, lines[:len(expected)])
    return failed, lines[len(expected):]


def reader_line(path, cwd=REPO):
    """The line the picture reader prints for path, judged from the file's own bytes."""
    full = os.path.join(cwd, path)
    if not os.path.isfile(full):
        return "Couldn't open file %s!" % path
    with open(full, "rb") as f:
        head = f.read(29)
    bits = head[28] if len(head) >= 29 else 255
    if bits in (24, 32):
        return "Loaded %d bit bmp." % bits
    return "Bitmap format %d bits per pixel not supported!" % bits


def split_startup(stdout):
    """(set-up lines, the four report lines, the lines after them); raises AssertionError without a report."""
    lines = stdout.splitlines()
    for i in range(len(lines) - 3):
        if all(line_matches(lines[i + k], REPORT[k]) for k in range(4)):
            return lines[:i], lines[i:i + 4], lines[i + 4:]
    raise AssertionError("no context report in:\n" + stdout)


def reported_samples(report):
    """The sample count of the report's last line, 0 for "Didn't get multisampling"."""
    found = REPORT[3].fullmatch(report[3])
    return int(found.group(1)) if found.group(1) else 0


def expected_setup_chains(samples):
    """The possible set-up line lists for a context with that many samples (one per attempt asking for it)."""
    return [chain_lines(n, True) for n, (_, asked) in enumerate(ATTEMPTS) if asked == samples]
