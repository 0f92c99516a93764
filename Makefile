# Wraps CMake: `make run` builds and starts the diary, `make test` builds and runs every test
# (the sanitizer build's and the fuzz build's too). Both first install the Debian packages the
# build needs when they are missing.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The diary keeps its four files in the current directory; `make run` gives it a directory of its own.
DATA_DIR ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/korvalto
PREFIX ?= /usr/local

# A failing ctest fails the recipe even with its output piped through the summary.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev
# clang-14 only recommends libclang-rt-14-dev, which holds libFuzzer and the sanitizers' run-time.
TEST_PACKAGES := libvterm-dev faketime clang-format clang-14 libclang-rt-14-dev

# `make fuzz`: how long each fuzz target runs, in seconds, and which targets.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= item_reader numeric_syntax printed_number key_decoder line_editor

# libfaketime is preloaded into sanitized programs by the end-to-end tests.
SANITIZER_OPTIONS := ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 \
                     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all configure build run test sanitize fuzz-build fuzz-test fuzz sweep-printed-numbers \
        deps test-deps install clean format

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
	@$(MAKE) --no-print-directory fuzz-test

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVALTO_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) -- --no-print-directory
	@$(SANITIZER_OPTIONS) ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) -LE format \
	  | scripts/test-summary sanitizer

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

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format:
	find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
