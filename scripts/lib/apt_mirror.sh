#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the Debian archive that this machine's apt sources use, as
# "archive URI" and, when present, "security URI": the URI of the enabled
# "deb" entry whose suite is the release's own codename (or CODENAME-security).
# Reads both formats: one-line entries in sources.list and sources.list.d/*.list,
# deb822 paragraphs in sources.list.d/*.sources.
#   apt_mirror.sh [APT_ETC [CODENAME]]   defaults: /etc/apt and this release's codename
set -eu
etc=${1:-/etc/apt}
codename=${2:-}
if [ -z "$codename" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
[ -n "$codename" ] || { echo "apt_mirror.sh: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }

# One "TYPE URI SUITE" line per suite of every enabled entry.
entries() {
  for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' "$f" | awk '
      $1 == "deb" || $1 == "deb-src" {
        type = $1; i = 2
        # [ options ], possibly spread over several words
        if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
        print type, $i, $(i + 1)
      }'
  done
  for f in "$etc"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (enabled != "no")
          for (t in types) for (u in uris) for (s in suites) print types[t], uris[u], suites[s]
        delete types; delete uris; delete suites; enabled = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        if (key == "types") for (i = 2; i <= NF; i++) types[i] = $i
        else if (key == "uris") for (i = 2; i <= NF; i++) uris[i] = $i
        else if (key == "suites") for (i = 2; i <= NF; i++) suites[i] = $i
        else if (key == "enabled") enabled = tolower($2)
      }
      END { flush() }' "$f"
  done
}

all=$(entries)
archive=$(echo "$all" | awk -v s="$codename" '$1 == "deb" && $3 == s { print $2; exit }')
security=$(echo "$all" | awk -v s="$codename-security" '$1 == "deb" && $3 == s { print $2; exit }')
[ -n "$archive" ] || { echo "apt_mirror.sh: no enabled 'deb' entry for suite $codename in $etc" >&2; exit 1; }
echo "archive ${archive%/}"
[ -z "$security" ] || echo "security ${security%/}"
