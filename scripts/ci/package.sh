#!/bin/sh
# SPDX-License-Identifier: MIT
# CI stage for the Debian package: build it and run lintian on it; check the
# desktop entry, the metainfo and the manual page with their validators;
# install it, start it through its desktop entry and purge it
# (scripts/lib/package_check.sh); build it a second time and compare the bytes.
# Needs root (dpkg).
set -eu
cd "$(dirname "$0")/../.."
scripts/setup.sh --tests
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Debian package: build"
scripts/package.sh >"$work/package.out" || { cat "$work/package.out"; exit 1; }
cat "$work/package.out"
deb=$(tail -n 1 "$work/package.out")
changes=${deb%.deb}.changes

echo "== lintian (fails on errors and warnings; overrides shown with their reasons)"
# Every tag down to pedantic, overridden ones with their reasons; lintian
# counts shown overrides as failures, so the verdict is a run of its own.
lintian --display-info --pedantic --show-overrides "$changes" || true
lintian --fail-on error,warning "$changes" >/dev/null 2>&1 || { echo "lintian: errors or warnings"; exit 1; }
echo "lintian: no errors and no warnings"

echo "== validators, on the package's own files"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/orvane.desktop"
echo "desktop-file-validate: no complaints"
status=0
appstreamcli validate --no-net --pedantic "$work"/root/usr/share/metainfo/*.metainfo.xml >"$work/as.out" 2>&1 || status=$?
echo "$(appstreamcli --version):"
cat "$work/as.out"
# AppStream 1.0 asks for <developer> in place of <developer_name>; the
# validators before 1.0 do not know the tag yet and note it, as information.
known=""
case "$(appstreamcli --version)" in *" 0."*) known='^I: [^ ]*:[0-9]*: unknown-tag developer$' ;; esac
notes=$(grep -E '^[EWIP]: ' "$work/as.out" | grep -v -E "${known:-^\$}" || true)
[ "$status" -eq 0 ] && [ -z "$notes" ] || { echo "appstreamcli: not clean at --pedantic"; exit 1; }
echo "appstreamcli: no notes at --pedantic${known:+ beyond the unknown <developer> tag}"
page=$work/root/usr/share/man/man6/orvane.6.gz
zcat "$page" | groff -man -ww -z >"$work/groff.out" 2>&1
[ ! -s "$work/groff.out" ] || { cat "$work/groff.out"; echo "groff -man -ww -z is not silent"; exit 1; }
echo "groff -man -ww -z: silent"
MANWIDTH=80 man -l "$page" >"$work/man.txt" 2>"$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; echo "man -l warned"; exit 1; }
grep -q "^EXIT STATUS" "$work/man.txt" || { echo "man -l rendered no EXIT STATUS section"; exit 1; }
echo "man -l: rendered $(wc -l <"$work/man.txt") lines, no warnings"

scripts/lib/package_check.sh "$deb"

echo "== second build of the same commit, compared byte for byte"
cp "$deb" "$work/first.deb"
scripts/package.sh >"$work/package2.out" || { cat "$work/package2.out"; exit 1; }
second=$(tail -n 1 "$work/package2.out")
sha256sum "$work/first.deb" "$second"
if ! cmp "$work/first.deb" "$second"; then
  dpkg-deb -c "$work/first.deb" >"$work/c1"
  dpkg-deb -c "$second" >"$work/c2"
  diff "$work/c1" "$work/c2" || true
  echo "the two builds differ"
  exit 1
fi
echo "reproducible: both builds are byte-identical"
