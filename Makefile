# What a newcomer types:
#   make run    install missing packages, build, start qalto
#   make test   install missing packages, build, run the whole test suite
#   make deps   install the Debian packages the build and the tests need
#   make        build (Release with debug info) into build/
#   make bench  build the benchmarks
#   make sanitize  build into build-sanitize/ with the address and
#               undefined-behaviour sanitizers and run the whole test suite
#               there (not part of `make test`)
#   make release   compile a Release build (-O3) into build-release/,
#               tests included, without running them: every build type
#               stays free of warnings
#   make fuzz   build the fuzz programs with clang and the sanitizers into
#               build-fuzz/ and run each for FUZZ_SECONDS
# The project's own builds treat warnings as errors (QALTO_WERROR); a plain
# CMake build does not.

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = g++ make cmake libx11-dev libgtest-dev libgmock-dev libbenchmark-dev \
           xvfb xauth x11-utils xdotool ghostscript \
           xfonts-base xfonts-75dpi xfonts-100dpi python3-pycodcif \
           imagemagick libtiff-tools
# Only for `make fuzz`: clang and its fuzzing and sanitizer run-time.
FUZZ_PACKAGES = clang libclang-rt-14-dev

.PHONY: all build deps fuzz-deps run test bench sanitize release fuzz clean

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

fuzz-deps: deps
	$(call install_packages,$(FUZZ_PACKAGES))

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQALTO_WERROR=ON

# A build directory first configured by hand gets the project's choice too.
build: $(BUILD)/CMakeCache.txt
	@grep -q '^QALTO_WERROR:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DQALTO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	./$(BUILD)/qalto

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps build
	@echo "Benchmarks are in $(BUILD)/bench_*"

# Every test program and the qalto they start run instrumented (addresses,
# leaks, undefined behaviour and real-to-integer conversions out of range),
# with the library's checked containers and the array views' bound
# assertions on (no NDEBUG). Reports go to $(SANITIZE_BUILD)/sanitizer-logs/,
# so one from a program a test starts is not lost when the test reads only
# its output: any report fails the target. tests/lsan.supp may name leaks
# inside system libraries only, never one of ours.
SANITIZE_BUILD = build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer \
                 -fsanitize=float-cast-overflow -fno-sanitize-recover=all \
                 -D_GLIBCXX_ASSERTIONS
SANITIZE_LOGS  = $(CURDIR)/$(SANITIZE_BUILD)/sanitizer-logs

# Configured on every run, so that a change of the flags takes effect.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQALTO_BENCH=OFF -DQALTO_WERROR=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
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

# The program, its libraries and the benchmarks in the optimised build (the
# tests are built and run by `make test` and `make sanitize`).
release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQALTO_WERROR=ON -DQALTO_TESTS=OFF
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The fuzz programs and the libraries they call are instrumented as for
# `make sanitize`; each runs on a corpus seeded from the tests' constants
# and fixtures, its inputs as long as its longest seed (at least 4 KiB),
# and any finding (crash, sanitizer report, leak, time-out) fails the
# target with the input kept in $(FUZZ_BUILD)/.
FUZZ_BUILD   = build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_NAMES   = evaluate translate fio_qalto fio_fff fio_mask fio_rawregion fio_filetype fio_tevra fio_textin fio_tiff fio_frames fio_binary fio_cdd fio_huffman fio_ccd fio_mar

fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQALTO_BENCH=OFF -DQALTO_WERROR=ON -DQALTO_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_NAMES))
	@for name in $(FUZZ_NAMES); do \
	  corpus=$(FUZZ_BUILD)/fuzz/corpus/$$name; mkdir -p $$corpus; \
	  dict=; [ -f fuzz/$$name.dict ] && dict=-dict=fuzz/$$name.dict; \
	  echo "Fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./$(FUZZ_BUILD)/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$name- $$dict \
	    $$corpus $(FUZZ_BUILD)/fuzz/seeds/$$name || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
