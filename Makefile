# make run: install what is missing, build the program alone and open Vivarix.
# make test: install what is missing, build everything and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build program run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

# The program, the tests and the benchmarks are built as users run them: with
# link-time and profile-guided optimisation (see cmake/Optimize.cmake).
$(BUILD)/build.ninja: Makefile
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIVARIX_LTO=ON -DVIVARIX_PGO=ON

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and what it needs (with PGO, the training build of the core and its
# runner under $(BUILD)/training), none of the tests and benchmarks.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target vivarix

run: program
	$(BUILD)/vivarix

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/vivarix_bench*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
