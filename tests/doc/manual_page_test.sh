#!/usr/bin/env bash
# The manual page as `man` shows it: groff finds nothing to warn about, and the page has the
# sections of a section 1 page, in lines that fit an 80-column terminal; its options' section
# says in which order a command line of several options is read, and its part on living with
# the diary says how to change the answers, back up and uninstall, and its part on bringing
# weigh-ins in which files it reads, in which unit, and what it keeps.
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

# What the options' section says of a command line of several options, its paragraphs on lines
# of their own (as wide as they are, not hyphenated).
options=$(groff -man -Tascii -P-cbou -rLL=2000n -rHY=0 "$page" | sed -n '/^OPTIONS$/,/^FILES$/p')
says() { grep -qF -- "$1" <<<"$options" || fail "OPTIONS does not say: $1"; }
says "The whole command line is read before anything is done, in this order:"
says "1.  An option that is not known, anywhere on the command line, is refused"
says "2.  Otherwise --help, then --version, answers, whatever else the command line holds"
says "3.  Otherwise one option at most may choose the run: --trend, --csv, --again or --import."
says "Only --import takes an argument, FILE, after it (--import export.csv) or in it (--import=export.csv); without one it is refused, with exit status 2."
! grep -q "No option takes an argument" <<<"$options" || fail "OPTIONS still says no option takes an argument"
says "Two that choose different runs are named together"
says "the same one given twice is one run (--import of two files is two)."
! grep -qi "the first option decides" <<<"$options" || fail "OPTIONS still lets the first option decide"

# What the part on bringing weigh-ins in says: which files, the unit, what is kept.
bringing=$(groff -man -Tascii -P-cbou -rLL=2000n -rHY=0 "$page" |
  sed -n '/^   Bringing your past along$/,/^   Living with it$/p')
bringing_says() { grep -qF -- "$1" <<<"$bringing" || fail "Bringing your past along does not say: $1"; }
bringing_says "FILE is named from the directory the command is started in"
bringing_says "the fields parted by a comma, a semicolon or a tab"
bringing_says "import a file in the unit the diary is kept in"
bringing_says "A date the journal has keeps the journal's line; the others are added."
bringing_says "then the journal's lines that hold no weigh-in, in their order"
bringing_says "Importing a file again changes nothing"

# What the part on living with the diary says, its paragraphs on lines of their own.
living=$(groff -man -Tascii -P-cbou -rLL=2000n -rHY=0 "$page" |
  sed -n '/^   Living with it$/,/^   Errors$/p')
living_says() { grep -qF -- "$1" <<<"$living" || fail "Living with it does not say: $1"; }
living_says "The first run's answers are the first five lines of KORVALTO.CFG"
living_says "To answer the questions again, move KORVALTO.CFG out of the directory"
living_says "The screens say \"pounds\" whatever the unit"
living_says "The next verdict compares today's weight with the last stored weight"
living_says "A diary is its five files"
living_says "is removed by make uninstall in the source tree, given the PREFIX and DESTDIR"
living_says "The package is removed by sudo apt remove korvalto."
living_says "Then take the lines that start the diary out of ~/.profile."
