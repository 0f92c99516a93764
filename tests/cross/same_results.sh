#!/usr/bin/env bash
# The numeric rules' and the printed number form's results of the build for another CPU, run
# under its emulator, line for line the same as this machine's (tests/fuzz/numeric_results.cpp):
#   same_results.sh THIS_MACHINES_LISTING OTHER_CPUS_LISTING EMULATOR... -- OPTIONS...
set -euo pipefail
here=$1 other=$2
shift 2
emulator=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  emulator+=("$1")
  shift
done
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$here" "$@" >"$scratch/here"
"${emulator[@]}" "$other" "$@" >"$scratch/other"
[ -s "$scratch/here" ] || { echo "FAIL: this machine's listing is empty" >&2; exit 1; }
if ! diff -u "$scratch/here" "$scratch/other"; then
  echo "FAIL: the other CPU's results differ (- this machine, + the other CPU)" >&2
  exit 1
fi
echo "$(wc -l <"$scratch/here") digests alike"
