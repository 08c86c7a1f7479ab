#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The README and docs/*.md hold what they point at, against the tree and the build's CTest tests.

    test_docs.py CTEST BUILD_DIR [unittest arguments]

What is checked, in README.md and every docs/*.md:

- Links: every relative link and image, [text](path#anchor), names a file or folder of the tree, and its
  anchor a heading of the page it names, by GitHub's rule (lower case; what is not a letter, digit, space,
  hyphen or underscore dropped; spaces to hyphens; a repeated heading gets -1, -2, ...). Links with a
  scheme (https:, mailto:) are left alone.
- Paths: every word of a code block, and every inline code span, that starts with a folder or file at the
  top of the tree (scripts/, tests/, src/, docs/, README.md, ...) exists; a word in capitals within it
  (tests/web/test_NAME.py) stands for any name and must match one file. Words under build*/, the installed
  layout and absolute paths are what a build or an install makes, and are not checked.
- Commands: a command of a code block that is a script of the tree is a path (above); `python3 -m MODULE`
  names the kit's module (tests/MODULE) or one of the standard library; other bare commands (cmake,
  chromium, Xvfb, ...) are Debian's programs, which scripts/setup.sh installs, and are not looked up.
- CTest names and labels, against `ctest -N` and `ctest --print-labels` of BUILD_DIR: the patterns of
  every `ctest -R/-E` and `-L/-LE`, in code blocks and in code spans, match at least one test or label;
  the GoogleTest names of a code block (Suite.Name) are tests; a code span named a test or a label by the
  words beside it ("the `x` test", "label `x`", "labels `a`, `b` and `c`"), every span of the suites'
  families (e2e_..., web_..., robustness_...) and the spans of the labels table are tests or labels. A
  word in capitals in such a name (web_ENGINE_MODULE) stands for any part of a name.
"""

import glob
import importlib.util
import os
import re
import shlex
import subprocess
import sys
import unittest

from testkit import REPO

CTEST, BUILD = sys.argv[1:3] if len(sys.argv) >= 3 else ("ctest", os.path.join(REPO, "build"))


def top_of_tree():
    """The folders and files at the top of the tree: git's, or in a copy without git (git archive) what is
    there but the builds."""
    try:
        tracked = subprocess.run(["git", "-C", REPO, "ls-files"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True).stdout.split()
    except OSError:
        tracked = []
    return {p.split("/")[0] for p in tracked} or {p for p in os.listdir(REPO) if not p.startswith(("build", ".git"))}


TOP = top_of_tree()
PLACEHOLDER = re.compile(r"(?<![A-Za-z])[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*(?![a-z])")
FAMILY = re.compile(r"^(e2e|web|robustness)_[A-Za-z0-9_]+$")
NAMED = re.compile(r"^[a-z0-9][A-Za-z0-9]*(?:_[A-Za-z0-9]+)+$|^[a-z][a-z0-9]*$")
GTEST = re.compile(r"^[A-Z][A-Za-z0-9]*(?:/[A-Za-z0-9]+)?\.[A-Z][A-Za-z0-9_]*$")
# Words before a code span that call it a test or a label, and words right after it.
CALLED = re.compile(r"\b(test|tests|label|labels|labelled|labeled)(\s+(is|are))?\s*$"
                    r"|\b(tests|labels)\s+(`[^`]*`(,\s*|\s+(and|or)\s+))*$")
CALLED_AFTER = re.compile(r"^\s+(test|label)\b")


def pages():
    return [os.path.join(REPO, "README.md")] + sorted(glob.glob(os.path.join(REPO, "docs", "*.md")))


def split(text):
    """(prose lines, code-block lines) of a markdown page, each line as (number, text); code blocks are fenced
    or indented by four spaces after a blank line."""
    prose, code = [], []
    fenced = indented = False
    previous_blank = True
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        blank = not line.strip()
        if fenced:
            code.append((number, line))
        elif blank:
            if not indented:
                prose.append((number, line))
        elif line.startswith("    ") and (previous_blank or indented):
            indented = True
            code.append((number, line))
        else:
            indented = False
            prose.append((number, line))
        previous_blank = blank
    return prose, code


def spans(line):
    """The inline code spans of a prose line, each as (text, words before it on the line), with markdown
    tables' escaped bars unescaped."""
    found = []
    for match in re.finditer(r"`([^`]+)`", line):
        found.append((match.group(1).replace("\\|", "|"), line[:match.start()]))
    return found


def anchors(text):
    """The anchors of a page's headings by GitHub's rule."""
    seen, result = {}, set()
    prose, _ = split(text)
    for _, line in prose:
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        title = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1)).replace("`", "")
        slug = re.sub(r"[^\w\- ]", "", title.lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        result.add(slug if n == 0 else "%s-%d" % (slug, n))
    return result


def links(text):
    """(line, target) of every link and image outside code."""
    prose, _ = split(text)
    for number, line in prose:
        line = re.sub(r"`[^`]*`", "", line)
        for match in re.finditer(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)", line):
            yield number, match.group(1)


def as_pattern(name):
    """A name with words in capitals as a regular expression that any part of a name fills."""
    return "^%s$" % PLACEHOLDER.sub("[A-Za-z0-9_]+", re.escape(name).replace("\\_", "_"))


def tree_path(word):
    """The word as a path of the tree to check, or None where it is not one."""
    word = word.strip(".,;:()'\"").rstrip("/")
    if "=" in word:
        word = word.split("=", 1)[1]
    if " " in word:
        return None  # a variable's value of several words: words_of gives them one by one
    if not word or word.startswith(("/", "~", "$", "-")) or "://" in word:
        return None
    if word.split("/")[0] not in TOP:
        return None
    if "/" not in word and "." not in word and word not in ("LICENSE",):
        return None  # a bare word such as "docs" or "scripts" in a sentence of a code block
    return word


def path_exists(word):
    if os.path.exists(os.path.join(REPO, word)):
        return True
    pattern = PLACEHOLDER.sub("*", word)
    return pattern != word and bool(glob.glob(os.path.join(REPO, pattern)))


def ctest_patterns(words):
    """(option, pattern) of every -R, -E, -L and -LE in a command's words."""
    options = {"-R": "name", "-E": "name", "--tests-regex": "name", "--exclude-regex": "name",
               "-L": "label", "-LE": "label", "--label-regex": "label", "--label-exclude": "label"}
    if "ctest" not in words:
        return []
    found = []
    for option, value in zip(words, words[1:]):
        if option in options:
            found.append((options[option], value))
    return found


def words_of(line):
    """The words of a command line, and of a value given to a variable (A='b c') as well."""
    try:
        words = shlex.split(line, comments=True)
    except ValueError:
        words = line.split()
    return words + [w for word in words if "=" in word and " " in word for w in words_of(word.split("=", 1)[1])]


def modules(words):
    """The modules a command runs with python3 -m."""
    return [value for option, value in zip(words, words[1:]) if option == "-m"]


class DocsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        listing = subprocess.run([CTEST, "--test-dir", BUILD, "-N"], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout
        cls.tests = re.findall(r"^\s*Test\s+#\d+: (\S+)$", listing, re.M)
        labels = subprocess.run([CTEST, "--test-dir", BUILD, "--print-labels"], stdout=subprocess.PIPE,
                                text=True, check=True).stdout
        cls.labels = re.findall(r"^  (\S+)$", labels, re.M)
        cls.texts = {}
        for path in pages():
            with open(path, encoding="utf-8") as f:
                cls.texts[os.path.relpath(path, REPO)] = f.read()

    def test_the_build_lists_its_tests(self):
        # Without them every name below would be checked against nothing.
        self.assertIn("bench_report", self.tests)
        self.assertIn("unit", self.labels)

    def test_links_and_anchors_resolve(self):
        faults = []
        for page, text in self.texts.items():
            for number, target in links(text):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                path, _, anchor = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                where = "%s:%d: %s" % (page, number, target)
                if resolved.startswith("..") or not os.path.exists(os.path.join(REPO, resolved)):
                    faults.append(where + " (no such file)")
                elif anchor:
                    if not resolved.endswith(".md"):
                        faults.append(where + " (an anchor into a file that is not a page)")
                        continue
                    with open(os.path.join(REPO, resolved), encoding="utf-8") as f:
                        if anchor not in anchors(f.read()):
                            faults.append(where + " (no such heading)")
        self.assertEqual(faults, [])

    def test_paths_and_commands_exist(self):
        faults = []
        for page, text in self.texts.items():
            prose, code = split(text)
            words = [(n, w) for n, line in code for w in words_of(line)]
            words += [(n, w) for n, line in prose for span, _ in spans(line) for w in words_of(span)]
            for number, word in words:
                path = tree_path(word)
                if path and not path_exists(path):
                    faults.append("%s:%d: %s" % (page, number, word))
            for number, line in code:
                for module in modules(words_of(line)):
                    kit = os.path.join(REPO, "tests", *module.split("."))
                    if not (os.path.exists(kit + ".py") or os.path.isdir(kit) or importlib.util.find_spec(module)):
                        faults.append("%s:%d: python3 -m %s" % (page, number, module))
        self.assertEqual(faults, [])

    def named(self, kind, pattern, regex=False):
        """Whether a test or label of the build answers to the name, the pattern or the regular expression."""
        names = self.tests if kind == "name" else self.labels
        expression = re.compile(pattern if regex else as_pattern(pattern))
        return any(expression.search(name) for name in names)

    def test_ctest_names_and_labels_exist(self):
        faults = []
        for page, text in self.texts.items():
            prose, code = split(text)
            commands = [(n, words_of(line)) for n, line in code]
            commands += [(n, words_of(span)) for n, line in prose for span, _ in spans(line)]
            for number, words in commands:
                for kind, pattern in ctest_patterns(words):
                    if PLACEHOLDER.fullmatch(pattern):
                        continue  # ctest -L LABEL: a label, any
                    if not self.named(kind, pattern, regex=True):
                        faults.append("%s:%d: ctest %s %s" % (page, number, "-R" if kind == "name" else "-L", pattern))
            for number, line in code:
                for word in line.split():
                    if GTEST.match(word) and not self.named("name", re.escape(word), regex=True):
                        faults.append("%s:%d: test %s" % (page, number, word))
            in_labels_table = False
            for number, line in prose:
                if line.startswith("| label |"):
                    in_labels_table = True
                elif not line.startswith("|"):
                    in_labels_table = False
                for span, before in spans(line):
                    after = line[len(before) + len(span) + 2:]
                    called = CALLED.search(before) or CALLED_AFTER.match(after)
                    if in_labels_table and len(before.split(" | ")) <= 2:
                        called = True  # the label column and the column of its tests
                    if not (FAMILY.match(span) or (called and NAMED.match(span))):
                        continue
                    if span.endswith("_tests") or span.isupper():
                        continue  # a GoogleTest program, whose tests are Suite.Name, or a variable
                    if not (self.named("name", span) or self.named("label", span)):
                        faults.append("%s:%d: %s" % (page, number, span))
        self.assertEqual(faults, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
