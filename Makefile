# What a newcomer types:
#   make run    install missing packages, build the program (nothing else),
#               start qalto
#   make test   install missing packages, build the program and the tests,
#               run the whole test suite
#   make deps   install the Debian packages the build and the tests need
#   make        build the program and the tests into build/ (g++, the
#               optimised Release build with debug information)
#   make bench  build the benchmarks into build/
#   make sanitize  build into build-sanitize/ with clang, the address and
#               undefined-behaviour sanitizers and the fuzzers' coverage
#               counters, and run the whole test suite there (not part of
#               `make test`)
#   make fuzz   build the fuzz programs in build-sanitize/ and run each for
#               FUZZ_SECONDS (as many at once as there are cores)
#   make release   compile the program as a Release build with clang++
#               into build-release/, without running it: both compilers
#               stay free of warnings
#   make format-check  the house layout (.clang-format) on the lines changed
#                  since main (or since the previous commit)
# The project's own builds treat warnings as errors (QALTO_WERROR); a plain
# CMake build does not.

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# New build directories use Ninja, which compiles the objects of every
# library at once instead of library after library; a directory already
# configured keeps its generator.
export CMAKE_GENERATOR ?= Ninja
PACKAGES = g++ make cmake ninja-build libx11-dev libgtest-dev libgmock-dev libbenchmark-dev \
           xvfb xauth x11-utils xdotool ghostscript \
           xfonts-base xfonts-75dpi xfonts-100dpi python3-pycodcif \
           imagemagick libtiff-tools
# For `make sanitize`, `make fuzz` and `make release`: clang and its
# fuzzing and sanitizer run-time.
CLANG_PACKAGES = clang libclang-rt-14-dev clang-format

.PHONY: all build configure deps clang-deps run test bench sanitize sanitize-configure release fuzz format-check clean

all: build

# Installs the packages of the list it is given that are missing.
define install_packages
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  $$SUDO apt-get install -y --no-install-recommends $$missing || \
	  { $$SUDO apt-get update && $$SUDO apt-get install -y --no-install-recommends $$missing; }; \
	fi
endef

deps:
	$(call install_packages,$(PACKAGES))

clang-deps: deps
	$(call install_packages,$(CLANG_PACKAGES))

# The build a developer works in is the optimised Release build of the
# program, with debug information: the suite runs on what users run, and CI
# compiles it once for both.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG -g" -DQALTO_WERROR=ON

# A build directory first configured by hand gets the project's choice too.
configure: $(BUILD)/CMakeCache.txt
	@grep -q '^QALTO_WERROR:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DQALTO_WERROR=ON

# The program and the tests (the benchmarks are built by `make bench`).
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its libraries: the window opens without waiting for
# the tests to compile.
run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target qalto
	./$(BUILD)/qalto

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@echo "Benchmarks are in $(BUILD)/bench/bench_*"

# Every test program and the qalto they start run instrumented (addresses,
# leaks, undefined behaviour and real-to-integer conversions out of range),
# with the library's checked containers and the array views' bound
# assertions on (no NDEBUG). The build uses clang, whose instrumented
# compiles are several times faster than g++'s; its libraries also carry
# the fuzzers' coverage counters, so that `make fuzz` only links the fuzz
# programs beside the tests. Reports go to $(SANITIZE_BUILD)/sanitizer-logs/,
# so one from a program a test starts is not lost when the test reads only
# its output: any report fails the target. tests/lsan.supp may name leaks
# inside system libraries only, never one of ours.
SANITIZE_BUILD = build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer \
                 -fsanitize=float-cast-overflow -fno-sanitize-recover=all \
                 -D_GLIBCXX_ASSERTIONS
SANITIZE_LOGS  = $(CURDIR)/$(SANITIZE_BUILD)/sanitizer-logs

# Configured on every run, so that a change of the flags takes effect (the
# same flags leave the build as it is).
sanitize-configure: clang-deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DQALTO_BENCH=OFF -DQALTO_WERROR=ON \
	  -DQALTO_FUZZ=ON -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"

sanitize: sanitize-configure
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	rm -rf $(SANITIZE_LOGS) && mkdir -p $(SANITIZE_LOGS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$(SANITIZE_LOGS)/asan \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$(SANITIZE_LOGS)/ubsan \
	  ctest --output-on-failure -j $(JOBS); \
	  rc=$$?; \
	  if [ -n "$$(ls -A $(SANITIZE_LOGS))" ]; then \
	    cat $(SANITIZE_LOGS)/*; echo "sanitizer reports above"; exit 1; \
	  fi; \
	  exit $$rc

RELEASE_BUILD = build-release

# The program and its libraries as a plain Release build with clang++
# (`make` builds the same with g++ and debug information): both compilers
# stay free of warnings. Compiled, not run. The tests are configured but,
# as in `make run`, building the program must compile none of them.
release: clang-deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DQALTO_WERROR=ON
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target qalto > $(RELEASE_BUILD)/program.log 2>&1 \
	  || { cat $(RELEASE_BUILD)/program.log; exit 1; }
	@tail -n 1 $(RELEASE_BUILD)/program.log
	@if grep -q 'Building CXX object .*tests/' $(RELEASE_BUILD)/program.log; then \
	  echo "ERROR: building the program compiled test sources"; exit 1; fi

# The fuzz programs, built in the sanitizer build (its libraries carry the
# coverage counters); each runs on a corpus seeded from the tests'
# constants and the small valid files of its format the tests keep, its
# inputs as long as its longest seed (at least 4 KiB), as many at once as
# there are cores, and any finding (crash, sanitizer report, leak,
# time-out) fails the target with the input kept in $(SANITIZE_BUILD)/fuzz/.
FUZZ_SECONDS ?= 30
FUZZ_NAMES   = evaluate translate fio_qalto fio_fff fio_mask fio_rawregion fio_filetype fio_tevra fio_textin fio_tiff fio_frames fio_binary fio_cdd fio_huffman fio_ccd fio_mar

fuzz: sanitize-configure
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_NAMES))
	@printf '%s\n' $(FUZZ_NAMES) | \
	  xargs -P $(JOBS) -I{} fuzz/run_one.sh {} $(SANITIZE_BUILD) $(FUZZ_SECONDS) $(CURDIR)/tests/lsan.supp

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD)

# The lines a change touches follow .clang-format (clang-format-diff).
format-check: clang-deps
	.ci/check-format
