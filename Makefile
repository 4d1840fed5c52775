# One-command entry points. Each installs the missing Debian packages, configures, builds, runs.
BUILD   ?= build
BENCH   ?= build-release
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build play test bench format clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DESCAPE_SANITIZE=ON $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	ASAN_OPTIONS=detect_leaks=0 $(BUILD)/escape play $(ARGS)

test: build
	cd $(BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

$(BENCH)/CMakeCache.txt: | deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

bench: deps $(BENCH)/CMakeCache.txt
	cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/escape_bench --benchmark_min_time=0.2

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BENCH)
