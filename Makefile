# Velmora — the two commands: `make run` starts the program, `make test` runs the tests.
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PROGRAM_DIR := $(BUILD_DIR)/Velmora
# The CMake preset of build/: default, or ci (every warning an error), as .ci/run uses it.
PRESET ?= default

.PHONY: all deps configure build run test bench format asan-test fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake --preset $(PRESET); fi

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	cmake --install $(BUILD_DIR) --prefix $(PROGRAM_DIR)
	$(PROGRAM_DIR)/velmora

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

# Builds only what the benchmarks need, not the window tests.
bench: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target run_benchmarks

format: configure
	cmake --build $(BUILD_DIR) --target format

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
