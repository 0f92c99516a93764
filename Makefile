# Wraps CMake: `make run` builds and starts the diary, `make test` builds and runs every test
# (the sanitizer builds' and the fuzz build's too), `make install` and `make package` build a
# release of the program alone and install it or make its Debian package, and `make uninstall`
# removes what `make install` placed. Each that builds first installs the Debian packages it
# needs when they are missing.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
THREAD_DIR ?= build-thread
FUZZ_DIR ?= build-fuzz
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The diary keeps its four files in the current directory; `make run` gives it a directory of its own.
DATA_DIR ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/korvalto
PREFIX ?= /usr/local
# A staging root for `make install`, as for any Unix program: empty installs into PREFIX itself.
DESTDIR ?=
# The release build of `make install` and `make package`: the program and its manual page only.
RELEASE_DIR ?= build-release

# A failing ctest fails the recipe even with its output piped through the summary.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# libasound2-dev for the sound library's header (the library itself is loaded when a tone
# plays); the tests play through libasound2's file plugin.
BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev libasound2-dev
# A release build needs no test framework.
RELEASE_PACKAGES := cmake make g++ libasound2-dev
# CPack's Debian package computes its dependencies with dpkg-shlibdeps and finds the binaries
# to look at with file.
PACKAGE_PACKAGES := dpkg-dev file
# The README's picture: the diary in xterm under Xvfb, typed into with xdotool, captured by
# ImageMagick, on a fixed date through faketime.
SCREENSHOT_PACKAGES := xvfb xterm xdotool imagemagick fonts-dejavu-core faketime
# `make bench`: Google Benchmark, libvterm for the day's run in a pseudo-terminal, strace for
# the gate's system calls and the writes a key.
BENCH_PACKAGES := libbenchmark-dev libvterm-dev strace libasound2
BENCH_DIR ?= build-bench
# The tests also build the Debian package and check it with lintian, and check the manual page
# with groff and man; the fuzz build needs clang-14, which only recommends libclang-rt-14-dev,
# the home of libFuzzer and the sanitizers' run-time. The import's tests place instants in
# Europe/Berlin and America/New_York, from tzdata, which a minimal Debian 12 lacks.
TEST_PACKAGES := libvterm-dev faketime tzdata clang-format libasound2 groff-base man-db \
                 $(PACKAGE_PACKAGES) lintian clang-14 libclang-rt-14-dev

# `make test-arm64` and `make package-arm64`: Debian's cross compiler, which brings its own arm64
# C library and C++ run-time, and qemu's user-mode emulator, which runs the arm64 programs here.
# Installed without what they only recommend (binfmt-support), so that nothing registers the
# emulator with the kernel for the whole machine; the machine's package architecture stays.
ARM64_PACKAGES := g++-aarch64-linux-gnu qemu-user-static
# Debian's own arm64 packages that the arm64 build reads but never installs (kept in
# ARM64_DEBIAN_DIR): the C library's symbols, from which the package's dependencies are worked
# out, and the sound library for the tone's tests.
ARM64_DEBIAN_PACKAGES := libc6 libasound2
ARM64_DIR ?= build-arm64
ARM64_RELEASE_DIR ?= build-release-arm64
ARM64_DEBIAN_DIR ?= build-debian-arm64
ARM64_CMAKE_OPTIONS = -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
                      -DKORVALTO_TARGET_PACKAGES=$(CURDIR)/$(ARM64_DEBIAN_DIR)

# `make fuzz`: how long each fuzz target runs, in seconds, and which targets.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= item_reader numeric_syntax printed_number key_decoder line_editor \
                command_gate import_reader extended_arithmetic

# libfaketime is preloaded into sanitized programs by the end-to-end tests.
SANITIZER_OPTIONS := ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 \
                     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all configure build run test sanitize thread-sanitize fuzz-build fuzz-test fuzz \
        sweep-printed-numbers deps test-deps release install uninstall package screenshot bench \
        clean format arm64-deps test-arm64 package-arm64

all: build

deps:
	@scripts/install-packages $(BUILD_PACKAGES)

test-deps:
	@scripts/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) -- --no-print-directory

# The two programs alone, the korvalto command and the day's program it starts: no test. The
# diary is DATA_DIR's, whatever KORVALTO_DIR the login exported.
run: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target korvalto korvalto_day -- --no-print-directory
	@mkdir -p "$(DATA_DIR)"
	cd "$(DATA_DIR)" && KORVALTO_DIR= "$(abspath $(BUILD_DIR))/korvalto"

test: test-deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) -- --no-print-directory
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) | scripts/test-summary
	@$(MAKE) --no-print-directory sanitize
	@$(MAKE) --no-print-directory thread-sanitize
	@$(MAKE) --no-print-directory fuzz-test

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVALTO_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) -- --no-print-directory
	@$(SANITIZER_OPTIONS) ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) -LE format \
	  | scripts/test-summary sanitizer

# The tone's tests again, built with ThreadSanitizer: the Linux speaker plays on a thread of
# its own. Only those tests and the libraries under them are built, so it stays quick.
thread-sanitize: test-deps
	@cmake -S . -B $(THREAD_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVALTO_THREAD_SANITIZE=ON >/dev/null
	@cmake --build $(THREAD_DIR) -j $(JOBS) --target korvalto_thread_tests -- --no-print-directory
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(THREAD_DIR) --output-on-failure -j $(JOBS) \
	  -L thread | scripts/test-summary thread-sanitizer

# Builds only what is installed, optimised and without the tests (so without GoogleTest).
release:
	@scripts/install-packages $(RELEASE_PACKAGES)
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) -- --no-print-directory

# The program, stripped, into $(DESTDIR)$(PREFIX)/bin, its manual page into share/man/man1.
install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)" --strip

# Removes what `make install` put into $(DESTDIR)$(PREFIX), given the same PREFIX and DESTDIR:
# the install's files and korvalto's own directories, never a shared directory or a diary. It
# works from the list of the install's files (scripts/uninstall), so it needs no build and no
# record of the install.
uninstall:
	@scripts/uninstall "$(DESTDIR)" "$(PREFIX)"

# The Debian package korvalto_<version>_<architecture>.deb, in $(RELEASE_DIR).
package: release
	@scripts/install-packages $(PACKAGE_PACKAGES)
	@cd $(RELEASE_DIR) && cpack -G DEB

# Makes doc/screenshot.png again from the release build; not part of the tests.
screenshot: release
	@scripts/install-packages $(SCREENSHOT_PACKAGES)
	@scripts/screenshot $(RELEASE_DIR)/korvalto doc/screenshot.png

# What the arm64 build needs: the cross compiler and the emulator installed, Debian's arm64
# C library and sound library unpacked beside the build.
arm64-deps:
	@scripts/install-packages --no-install-recommends $(ARM64_PACKAGES)
	@scripts/fetch-debian-packages arm64 $(ARM64_DEBIAN_DIR) $(ARM64_DEBIAN_PACKAGES)

# The arm64 build's tests under qemu-user-static: every unit suite; the day's program's whole
# days and first run, and the command's silent second start, by this machine's end-to-end
# harness (built in BUILD_DIR) through the emulator; the numeric results beside this
# machine's; the arm64 package read back.
test-arm64: test-deps arm64-deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target korvalto_e2e_tests numeric_results \
	  -- --no-print-directory
	@cmake -S . -B $(ARM64_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(ARM64_CMAKE_OPTIONS) \
	  -DKORVALTO_HOST_BUILD_DIR=$(CURDIR)/$(BUILD_DIR) >/dev/null
	@cmake --build $(ARM64_DIR) -j $(JOBS) -- --no-print-directory
	@ctest --test-dir $(ARM64_DIR) --output-on-failure -j $(JOBS) | scripts/test-summary arm64

# The Debian package korvalto_<version>_arm64.deb, cross-compiled, in $(ARM64_RELEASE_DIR).
package-arm64: arm64-deps
	@scripts/install-packages $(RELEASE_PACKAGES) $(PACKAGE_PACKAGES)
	@cmake -S . -B $(ARM64_RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  $(ARM64_CMAKE_OPTIONS) >/dev/null
	@cmake --build $(ARM64_RELEASE_DIR) -j $(JOBS) -- --no-print-directory
	@cd $(ARM64_RELEASE_DIR) && cpack -G DEB

# The fuzz targets under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (clang).
fuzz-build: test-deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVALTO_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) -- --no-print-directory

# Each target over its seed corpus and a fixed number of runs from a fixed seed: the same runs
# every time.
fuzz-test: fuzz-build
	@$(SANITIZER_OPTIONS) ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(JOBS) \
	  | scripts/test-summary fuzz

# Every target at once for FUZZ_SECONDS; what they find is kept in $(FUZZ_DIR)/found.
fuzz: fuzz-build
	@pids=(); for target in $(FUZZ_TARGETS); do \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s, log in $(FUZZ_DIR)/found/$$target.log"; \
	  mkdir -p $(FUZZ_DIR)/found; \
	  $(SANITIZER_OPTIONS) tests/fuzz/run_fuzzer.sh $(FUZZ_DIR)/tests/fuzz/fuzz_$$target \
	    tests/fuzz/corpus/$$target $(FUZZ_DIR)/found/$$target -max_total_time=$(FUZZ_SECONDS) \
	    >$(FUZZ_DIR)/found/$$target.log 2>&1 & pids+=($$!); \
	done; failed=0; for pid in "$${pids[@]}"; do wait $$pid || failed=1; done; \
	ls $(FUZZ_DIR)/found/*-crash-* $(FUZZ_DIR)/found/*-leak-* $(FUZZ_DIR)/found/*-timeout-* \
	  $(FUZZ_DIR)/found/*-oom-* 2>/dev/null; exit $$failed

# The printed number form of every one of the 2^32 singles' bit patterns: about two CPU-hours.
sweep-printed-numbers: build
	@$(BUILD_DIR)/tests/fuzz/printed_number_sweep --all --jobs $(JOBS)

# The performance figures of doc/performance.md: the program built as `make install` builds
# it, beside the references in bench/. Timings only: not part of the tests.
bench:
	@scripts/install-packages $(RELEASE_PACKAGES) $(BENCH_PACKAGES)
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKORVALTO_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) -- --no-print-directory
	@bench/run-all $(BENCH_DIR)

format:
	find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(THREAD_DIR) $(RELEASE_DIR) $(FUZZ_DIR) $(BENCH_DIR) \
	  $(ARM64_DIR) $(ARM64_RELEASE_DIR) $(ARM64_DEBIAN_DIR)
