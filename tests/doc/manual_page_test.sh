#!/usr/bin/env bash
# The manual page as `man` shows it: groff finds nothing to warn about, and the page has the
# sections of a section 1 page, in lines that fit an 80-column terminal.
#   manual_page_test.sh MANUAL_PAGE
set -euo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1 MANPAGER=cat
page="$1"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for device in ps utf8 ascii; do
  warnings=$(groff -ww -z -man -T"$device" "$page" 2>&1) || fail "groff -T$device failed"
  [ -z "$warnings" ] || fail "groff -T$device warns: $warnings"
done

warnings_file=$(mktemp)
trap 'rm -f "$warnings_file"' EXIT
shown=$(man --warnings -E UTF-8 -l "$page" 2>"$warnings_file") || fail "man -l failed"
[ ! -s "$warnings_file" ] || fail "man -l warns: $(cat "$warnings_file")"

headings=$(grep -E '^[A-Z][A-Z ]+$' <<<"$shown")
expected="NAME
SYNOPSIS
DESCRIPTION
OPTIONS
FILES
ENVIRONMENT
EXIT STATUS
EXAMPLES
SEE ALSO"
[ "$headings" = "$expected" ] || fail "the sections are: $(echo $headings)"
grep -q '^       korvalto - daily weight diary for the terminal$' <<<"$shown" ||
  fail "no NAME line"
long=$(awk 'length > 80' <<<"$shown")
[ -z "$long" ] || fail "lines wider than 80 columns: $long"
