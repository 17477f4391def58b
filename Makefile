# Velmora — the two commands: `make run` starts the program, `make test` runs the tests.
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PROGRAM_DIR := $(BUILD_DIR)/Velmora

.PHONY: all deps configure build run test bench asan-test clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake --preset default; fi

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	bash scripts/layout-program-folder.sh $(PROGRAM_DIR)
	$(PROGRAM_DIR)/velmora

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

bench: build
	cmake --build $(BUILD_DIR) --target run_benchmarks

asan-test: deps
	cmake --preset asan
	cmake --build build-asan -j$(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD_DIR) build-asan
