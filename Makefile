# make run  - build Lumenvik and run it under Wine (own virtual display, or $DISPLAY when set)
# make test - build everything and the zip, and run every test
# make dist - build $(BUILD)/dist/Lumenvik-<version>-win64.zip, the download for players
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all setup configure build dist test run clean

all: build

setup:
	@bench/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

dist: configure
	@cmake --build $(BUILD) -j $(JOBS) --target dist

test: build
	@cmake --build $(BUILD) --target dist
	@bench/test $(BUILD)

run: build
	@bench/session --user-display --prefix $(abspath $(BUILD))/wineprefix -- bench/run-demo $(BUILD)

clean:
	rm -rf $(BUILD)
