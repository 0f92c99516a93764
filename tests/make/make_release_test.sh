#!/usr/bin/env bash
# `make release`, the build of `make install` and `make package`, as a user types it: optimised,
# the programs alone, with the project's warning flags on, and not one warning in all it
# prints (the compiler's, the linker's or CMake's); the programs hardened as Debian's are.
#   make_release_test.sh SOURCE_DIR SCRATCH
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir="$1" scratch="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
build="$scratch/build"
# A make of the test command passes nothing of its own down.
status=0
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  make -C "$source_dir" --no-print-directory release RELEASE_DIR="$build" JOBS=2 \
  >"$scratch/make.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$scratch/make.log" >&2; fail "make release exits with $status"; }
[ -x "$build/korvalto" ] && [ -x "$build/korvalto-day" ] ||
  fail "make release built: $(ls "$build")"
warnings=$(grep -i 'warning' "$scratch/make.log" || true)
[ -z "$warnings" ] || { cat "$scratch/make.log" >&2; fail "the release build warns: $warnings"; }

# Position-independent, their relocations read-only once bound and all bound at the start, the
# stack protector and glibc's checked functions in them.
for program in korvalto korvalto-day; do
  binary="$build/$program"
  readelf -hW "$binary" | grep -Eq 'Type: +DYN' || fail "$program is not position-independent"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
  readelf -dW "$binary" | grep -Eq 'BIND_NOW|Flags:.* NOW' || fail "$program is not bound at start"
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  grep -v '__stack_chk_fail' <<<"$symbols" | grep -Eq '__[a-z0-9_]+_chk\b' ||
    fail "$program calls none of glibc's checked functions"
done

# The command, built without exceptions to start as a C program does, holds nothing of the C++
# run-time's exception support: whatever pulls it in (a function-local static's guard, a
# growing string) makes it several times its size, which every login's start then loads.
if readelf -sW "$build/korvalto" | grep -Eq '__gxx_personality_v0|_Unwind_RaiseException'; then
  fail "the korvalto command links the C++ run-time's exception support"
fi
rm -rf "$scratch"
