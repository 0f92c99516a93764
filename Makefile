# Wraps CMake: `make run` builds and starts the diary, `make test` builds and runs every test.
# Both first install the Debian packages the build needs when they are missing.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The diary keeps its four files in the current directory; `make run` gives it a directory of its own.
DATA_DIR ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/korvalto
PREFIX ?= /usr/local

BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libasound2-dev
TEST_PACKAGES := libvterm-dev faketime libasound2

.PHONY: all configure build run test deps test-deps install clean format

all: build

deps:
	@scripts/install-packages $(BUILD_PACKAGES)

test-deps:
	@scripts/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@mkdir -p "$(DATA_DIR)"
	cd "$(DATA_DIR)" && "$(CURDIR)/$(BUILD_DIR)/korvalto"

test: test-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format:
	find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
