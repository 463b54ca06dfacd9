# What a newcomer types:
#   make run    install missing packages, build, start qalto
#   make test   install missing packages, build, run the whole test suite
#   make deps   install the Debian packages the build and the tests need
#   make        build (Release with debug info) into build/
#   make bench  build the benchmarks

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = g++ make cmake libx11-dev libgtest-dev libgmock-dev libbenchmark-dev \
           xvfb xauth x11-utils xdotool ghostscript \
           xfonts-base xfonts-75dpi xfonts-100dpi

.PHONY: all build deps run test bench clean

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

clean:
	rm -rf $(BUILD)
