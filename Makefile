# Velmora — the two commands: `make run` starts the program, `make test` runs the tests.
# The CMake preset to build with, each in a folder of its own: default in build/, ci (every
# warning an error, as .ci/run uses it) in build-ci/, dev in build-dev/.
PRESET ?= default
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PROGRAM_DIR := $(BUILD_DIR)/Velmora

.PHONY: all deps configure build run test package bench format format-check tidy asan-test tsan-test fuzz clean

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

# The Debian package build/velmora_<version>_<arch>.deb (CPack, see packaging/CMakeLists.txt).
package: build
	cmake --build $(BUILD_DIR) --target package

# Builds only what the benchmarks need, not the window tests.
bench: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target run_benchmarks

format: configure
	cmake --build $(BUILD_DIR) --target format

# Every source file of src/, tests/, bench/ and fuzz/ that git knows.
SOURCES = $(shell git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                                'fuzz/*.cpp' 'fuzz/*.h')

# Fails on a source file that clang-format would change (`make format` changes it).
format-check: deps
	clang-format --dry-run -Werror $(SOURCES)

# clang-tidy (the checks of .clang-tidy) on every source file the build compiles, from its
# compile commands, JOBS at a time; a finding fails. Run on the built tree: the windows' sources
# include headers the build generates. The compile commands are read without gcc's precompiled
# header (clang cannot read it): each file is checked with exactly the headers it includes
# itself. The whole output is kept in $(BUILD_DIR)/clang-tidy.log.
OUR_SOURCES_REGEX := ^$(CURDIR)/(src|tests|bench|fuzz)/
tidy: build
	@mkdir -p $(BUILD_DIR)/tidy
	@sed -E 's# -Winvalid-pch##; s# -include [^ ]*/cmake_pch\.hxx##' $(BUILD_DIR)/compile_commands.json \
	  >$(BUILD_DIR)/tidy/compile_commands.json
	@run-clang-tidy -quiet -p $(BUILD_DIR)/tidy -j$(JOBS) -header-filter='$(OUR_SOURCES_REGEX)' '$(OUR_SOURCES_REGEX)' \
	  >$(BUILD_DIR)/clang-tidy.log 2>&1 || \
	  { grep -E -A3 '(warning|error): ' $(BUILD_DIR)/clang-tidy.log; \
	    echo "clang-tidy: $$(grep -cE '(warning|error): ' $(BUILD_DIR)/clang-tidy.log) findings"; exit 1; }
	@echo "clang-tidy: no finding"

# Every test under AddressSanitizer + UndefinedBehaviorSanitizer; the first error ends the test.
# LeakSanitizer checks each test program at its end (and velmora-cli, which the command-line
# tests run): a leak fails the test. scripts/lsan.supp lists what is ignored, and why.
asan-test: deps
	@if [ ! -f build-asan/CMakeCache.txt ]; then cmake --preset asan; fi
	cmake --build build-asan -j$(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j$(JOBS)

# The tests that run threads under ThreadSanitizer (preset tsan, in build-tsan/): the ledger,
# the CSV reader and import, the inventory at a date, and the windows that run an import, an
# inventory at a date or an export (the last two on a thread of their own). Only their programs
# are built; a report fails the test. Qt is not instrumented: scripts/tsan.supp lists what is
# ignored inside it, and why. The command-line tests are not among them: they start velmora-cli
# through QProcess, whose clone() this ThreadSanitizer (clang 14) aborts in.
TSAN_UNIT_SUITES := LedgerTest LedgerFaults LedgerCardText CsvReader CsvImport CrashConsistency
TSAN_WINDOW_TESTS := test_tfrmimportacsv test_tfrmriepinventario test_tfrmexpmagazzino test_backgroundwork
empty :=
space := $(empty) $(empty)
TSAN_TEST_REGEX := ^thread\.($(subst $(space),|,$(TSAN_UNIT_SUITES)))\.|^gui\.($(subst $(space),|,$(TSAN_WINDOW_TESTS)))$$
tsan-test: deps
	@if [ ! -f build-tsan/CMakeCache.txt ]; then cmake --preset tsan; fi
	cmake --build build-tsan -j$(JOBS) --target velmora_thread_tests $(addprefix gui_,$(TSAN_WINDOW_TESTS))
	QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/scripts/tsan.supp" \
	  ctest --test-dir build-tsan --output-on-failure -j$(JOBS) -R '$(TSAN_TEST_REGEX)'

# The libFuzzer harnesses of fuzz/ (clang), each run for FUZZ_SECONDS from the seed corpus.
FUZZ_SECONDS ?= 300
fuzz: deps
	@if [ ! -f build-fuzz/CMakeCache.txt ]; then cmake --preset fuzz; fi
	cmake --build build-fuzz -j$(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-ci build-dev build-asan build-tsan build-fuzz
