# Velmora — the two commands: `make run` starts the program, `make test` runs the tests.
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PROGRAM_DIR := $(BUILD_DIR)/Velmora

.PHONY: all deps configure build run test bench asan-test fuzz clean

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

# Every test under AddressSanitizer + UndefinedBehaviorSanitizer; the first error ends the test.
asan-test: deps
	@if [ ! -f build-asan/CMakeCache.txt ]; then cmake --preset asan; fi
	cmake --build build-asan -j$(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j$(JOBS)

# The libFuzzer harnesses of fuzz/ (clang), each run for FUZZ_SECONDS from the seed corpus.
FUZZ_SECONDS ?= 300
fuzz: deps
	@if [ ! -f build-fuzz/CMakeCache.txt ]; then cmake --preset fuzz; fi
	cmake --build build-fuzz -j$(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
