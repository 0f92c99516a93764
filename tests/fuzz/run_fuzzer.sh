#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer:
#   run_fuzzer.sh [--fresh] FUZZER SEEDS WORK [libFuzzer options...]
# SEEDS is the seed corpus in the repo, which is only read. WORK keeps the inputs the run finds,
# and beside it WORK-crash-... holds an input that made the target fail, to be replayed with
# `FUZZER that-file`. --fresh empties WORK first and turns off address space randomization (some
# branches of the standard library compare addresses), so that a run from a fixed seed is the
# same run every time.
set -euo pipefail
fresh=false
if [ "${1:-}" = --fresh ]; then
  fresh=true
  shift
fi
fuzzer=$1 seeds=$2 work=$3
shift 3
same_addresses=()
if $fresh; then
  rm -rf "$work"
  if setarch --addr-no-randomize true 2>/dev/null; then same_addresses=(setarch --addr-no-randomize); fi
fi
mkdir -p "$work"
exec "${same_addresses[@]}" "$fuzzer" -timeout=10 -rss_limit_mb=1024 -reload=0 -print_final_stats=1 \
  -artifact_prefix="$work-" "$@" "$work" "$seeds"
