# SPDX-License-Identifier: MIT
"""The page's Lighthouse audit, beside another build's, in one run.

    LIGHTHOUSE=CLI PYTHONPATH=tests /usr/bin/python3 bench/web_audit.py [ROUNDS [OUTPUT [BEFORE]]]

CLI is the command of npm's lighthouse (e.g. node_modules/.bin/lighthouse after
`npm install lighthouse@12.2.3`; it is no Debian package, so no test runs
this). It audits the page (build-web/, scripts/web.sh) in Debian's headless
Chromium with its mobile preset and simulated throttling, and BEFORE, another
build of the page (e.g. of an earlier commit) if given, one after the other in
each of ROUNDS rounds (default 5), each page from a server of its own. The
table gives the medians of the four scores, of the metrics the performance
score is made of, and of the page's longest task as simulated; it goes to
OUTPUT (default a new file under bench/results/, named by the date and commit,
testkit.bench_runs) and to standard output, with the findings of the content
security policy's audit (csp-xss) by severity; its top names the machine, the
load, the date, the commit and the command.
"""

import collections
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from testkit import REPO, bench_runs, page_server

CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]
# The metrics' audits and their column headings.
METRICS = [("total-blocking-time", "TBT, ms"), ("largest-contentful-paint", "LCP, ms"),
           ("first-contentful-paint", "FCP, ms"), ("speed-index", "SI, ms")]


def audit(directory):
    """One Lighthouse run on the page in directory: {column: value}."""
    with page_server.PageServer(directory) as server, tempfile.TemporaryDirectory() as scratch:
        report = os.path.join(scratch, "report.json")
        subprocess.run([os.environ["LIGHTHOUSE"], server.url("orvane.html"), "--quiet", "--output=json",
                        "--output-path=" + report, "--chrome-flags=--headless=new --no-sandbox"],
                       env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"), check=True,
                       stdout=subprocess.DEVNULL, timeout=600)
        with open(report) as f:
            result = json.load(f)
    audits = result["audits"]
    row = {name: result["categories"][name]["score"] for name in CATEGORIES}
    row.update({heading: audits[name]["numericValue"] for name, heading in METRICS})
    tasks = audits["long-tasks"]["details"]["items"]
    row["longest task, ms"] = max([task["duration"] for task in tasks], default=0)
    # The audits that count towards the categories other than performance, where they fail.
    counted = {ref["id"] for name in CATEGORIES[1:] for ref in result["categories"][name]["auditRefs"]
               if ref.get("weight", 0) > 0}
    row["failing audits"] = sorted(name for name in counted
                                   if audits[name].get("score") is not None and audits[name]["score"] < 1
                                   and audits[name].get("scoreDisplayMode") in ("binary", "metricSavings"))
    # The content security policy's findings (an audit of no category), by severity.
    severities = collections.Counter(item.get("severity", "?").lower()
                                     for item in audits["csp-xss"].get("details", {}).get("items", []))
    row["csp-xss findings"] = ", ".join("%d %s" % (n, s) for s, n in sorted(severities.items())) or "none"
    return row


def table(pages, rows):
    columns = CATEGORIES + [heading for _, heading in METRICS] + ["longest task, ms"]
    lines = ["| page | " + " | ".join(columns) + " | failing audits | csp-xss findings |",
             "|---" * (len(columns) + 3) + "|"]
    for page in pages:
        medians = [statistics.median(row[c] for row in rows[page]) for c in columns]
        failing = sorted({name for row in rows[page] for name in row["failing audits"]})
        lines.append("| %s | " % page + " | ".join(("%.2f" if c in CATEGORIES else "%.0f") % v
                                                    for c, v in zip(columns, medians))
                     + " | %s | %s |" % (", ".join(failing) or "none",
                                         "; ".join(sorted({row["csp-xss findings"] for row in rows[page]}))))
    return lines


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    output = sys.argv[2] if len(sys.argv) > 2 else None
    started_at, revision = time.time(), bench_runs.commit()
    with open("/proc/loadavg") as f:
        load_before = " ".join(f.read().split()[:3])
    pages = {"this build": os.path.join(REPO, "build-web")}
    if len(sys.argv) > 3:
        pages = {"before": sys.argv[3], **pages}
    rows = {page: [] for page in pages}
    for n in range(rounds):
        for page, directory in pages.items():
            rows[page].append(audit(directory))
            print("round %d, %s: %s" % (n + 1, page, rows[page][-1]), flush=True)
    lighthouse = subprocess.run([os.environ["LIGHTHOUSE"], "--version"], capture_output=True, text=True).stdout
    chromium = subprocess.run(["/usr/bin/chromium", "--version"], capture_output=True, text=True).stdout
    before = " \"before\" is the page in %s." % sys.argv[3] if len(sys.argv) > 3 else ""
    loads = [load_before, "%.2f %.2f %.2f" % os.getloadavg()]
    command = "LIGHTHOUSE=%s PYTHONPATH=tests /usr/bin/python3 bench/web_audit.py %s" % (
        os.environ["LIGHTHOUSE"], " ".join(sys.argv[1:]))
    lines = (["# The page's Lighthouse audit", ""]
             + bench_runs.header(command.strip(), loads, bench_runs.cores_used(), os.cpu_count(), started_at,
                                 bench_runs.cpu_model(), revision)
             + ["", "Lighthouse %s, mobile preset with simulated throttling, in %s, headless. Medians of %d rounds,"
                " the pages one after the other in each.%s" % (lighthouse.strip(), chromium.strip(), rounds, before),
                ""] + table(pages, rows))
    if output is None:
        output = bench_runs.result_path("web-audit", started_at, revision, bench_runs.too_loaded(loads, os.cpu_count()))
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
