# make run  - build Lumenvik and run it under Wine (own virtual display, or $DISPLAY when set)
# make test - build everything and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all setup configure build test run clean

all: build

setup:
	@bench/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@bench/test $(BUILD)

run: build
	@bench/session --user-display --prefix $(abspath $(BUILD))/wineprefix -- bench/run-demo $(BUILD)

clean:
	rm -rf $(BUILD)
