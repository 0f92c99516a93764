#!/usr/bin/env bash
# `make run` as a newcomer types it: it builds the korvalto command and the day's program and
# nothing else (no test, no library of the tests), and starts the diary in its data directory,
# here a first run answered through standard input, with no terminal.
#   make_run_test.sh SOURCE_DIR SCRATCH
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir="$1" scratch="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
build="$scratch/build" data="$scratch/data"
# The six answers of the first run; setsid keeps the run off any terminal the tests have, and
# a make of the test command passes nothing of its own down. A KORVALTO_DIR from the login
# (here naming a directory that is not there) does not take the run elsewhere.
status=0
printf 'Jane\r5\rFat Albert\r150\r1\r180\r' |
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL KORVALTO_DIR="$scratch/elsewhere" setsid -w \
    make -C "$source_dir" --no-print-directory run BUILD_DIR="$build" DATA_DIR="$data" JOBS=2 \
    >"$scratch/make.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$scratch/make.log" >&2; fail "make run exits with $status"; }

programs=$(cd "$build" && find . -path ./CMakeFiles -prune -o -type f -executable -print | sort)
[ "$programs" = "./korvalto
./korvalto-day" ] || fail "make run built: $(echo $programs)"
if find "$build" -name '*test*' -type f -name '*.a' | grep -q .; then
  fail "make run built the tests' libraries: $(find "$build" -name '*test*' -name '*.a')"
fi

# The diary ran in its data directory and made its files there.
[ "$(cd "$data" && ls | tr '\n' ' ')" = "KORVALT2.DAT KORVALTO.CFG KORVALTO.CSV KORVALTO.DAT " ] ||
  fail "the data directory holds: $(ls -A "$data")"
grep -qx "korvalto: a new diary in $data" "$scratch/make.log" &&
  grep -qx "korvalto: the first weigh-in is tomorrow. See korvalto --help." "$scratch/make.log" ||
  { cat "$scratch/make.log" >&2; fail "no word of the new diary"; }
rm -rf "$scratch"
