# Wraps CMake: `make run` builds and starts the diary, `make test` builds and runs every test
# (the sanitizer build's too). Both first install the Debian packages the build needs when they
# are missing.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The diary keeps its four files in the current directory; `make run` gives it a directory of its own.
DATA_DIR ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/korvalto
PREFIX ?= /usr/local

# A failing ctest fails the recipe even with its output piped through the summary.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# libasound2-dev for the sound library's header (the library itself is loaded when a tone
# plays); the tests play through libasound2's file plugin.
BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev libasound2-dev
TEST_PACKAGES := libvterm-dev faketime clang-format libasound2

# libfaketime is preloaded into sanitized programs by the end-to-end tests.
SANITIZER_OPTIONS := ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 \
                     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all configure build run test sanitize deps test-deps install clean format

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

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVALTO_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) -- --no-print-directory
	@$(SANITIZER_OPTIONS) ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) -LE format \
	  | scripts/test-summary sanitizer

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format:
	find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
