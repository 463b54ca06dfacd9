# What a newcomer types:
#   make run    install missing packages, build, start qalto
#   make test   install missing packages, build, run the whole test suite
#   make deps   install the Debian packages the build and the tests need
#   make        build (Release with debug info) into build/
#   make bench  build the benchmarks
#   make sanitize  build into build-sanitize/ with the address and
#               undefined-behaviour sanitizers and run the whole test suite
#               there (not part of `make test`: it is slow)

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = g++ make cmake libx11-dev libgtest-dev libgmock-dev libbenchmark-dev \
           xvfb xauth x11-utils xdotool ghostscript \
           xfonts-base xfonts-75dpi xfonts-100dpi imagemagick libtiff-tools

.PHONY: all build deps run test bench sanitize clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  $$SUDO apt-get install -y --no-install-recommends $$missing || \
	  { $$SUDO apt-get update && $$SUDO apt-get install -y --no-install-recommends $$missing; }; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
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
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQALTO_BENCH=OFF \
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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
