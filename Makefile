# Wraps CMake: `make run` builds and starts the diary, `make test` builds and runs every test
# (the sanitizer builds' too), `make install` and `make package` build a release of the program
# alone and install it or make its Debian package. Each first installs the Debian packages it
# needs when they are missing.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
THREAD_DIR ?= build-thread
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
# The tests also build the Debian package and check the manual page with groff and man.
TEST_PACKAGES := libvterm-dev faketime clang-format libasound2 groff-base man-db $(PACKAGE_PACKAGES)

# libfaketime is preloaded into sanitized programs by the end-to-end tests.
SANITIZER_OPTIONS := ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 \
                     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all configure build run test sanitize thread-sanitize deps test-deps release install package screenshot clean format

all: build

deps:
	@scripts/install-packages $(BUILD_PACKAGES)

test-deps:
	@scripts/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) -- --no-print-directory

run: build
	@mkdir -p "$(DATA_DIR)"
	cd "$(DATA_DIR)" && "$(CURDIR)/$(BUILD_DIR)/korvalto"

test: test-deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) -- --no-print-directory
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) | scripts/test-summary
	@$(MAKE) --no-print-directory sanitize
	@$(MAKE) --no-print-directory thread-sanitize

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

# The Debian package korvalto_<version>_<architecture>.deb, in $(RELEASE_DIR).
package: release
	@scripts/install-packages $(PACKAGE_PACKAGES)
	@cd $(RELEASE_DIR) && cpack -G DEB

# Makes doc/screenshot.png again from the release build; not part of the tests.
screenshot: release
	@scripts/install-packages $(SCREENSHOT_PACKAGES)
	@scripts/screenshot $(RELEASE_DIR)/korvalto doc/screenshot.png

format:
	find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(THREAD_DIR) $(RELEASE_DIR)
