# One-command entry points. Each installs the missing Debian packages, configures, builds, runs.
# `test` uses the debug build with sanitizers; `play` and `bench` share the release build;
# `test-arm64` cross-builds for 64-bit ARM (release, assertions on) and runs every test under qemu.
BUILD   ?= build
RELEASE ?= build-release
ARM64   ?= build-arm64
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

WEB     ?= build-web
WASM    ?= build-wasm

.PHONY: all deps deps-arm64 build release play test test-arm64 bench fuzz format clean web serve-web

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DESCAPE_SANITIZE=ON $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: release
	$(RELEASE)/escape play $(ARGS)

test: build web
	cd $(BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	cd $(WASM) && ctest --output-on-failure -j $(JOBS)

$(RELEASE)/CMakeCache.txt: | deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

release: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

deps-arm64: deps
	@scripts/install-arm64.sh

$(ARM64)/CMakeCache.txt: | deps-arm64
	cmake -S . -B $(ARM64) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 $(CMAKE_FLAGS)

test-arm64: deps-arm64 $(ARM64)/CMakeCache.txt
	cmake --build $(ARM64) -j $(JOBS)
	cd $(ARM64) && ctest --output-on-failure -j $(JOBS)

# The native benchmarks, then the browser build's beside them (bench/web_bench.mjs).
bench: release web
	$(RELEASE)/escape_bench --benchmark_min_time=0.2 \
	  --benchmark_out=$(RELEASE)/bench.json --benchmark_out_format=json
	node bench/web_bench.mjs --page $(WEB) --native $(RELEASE)/bench.json --work $(WASM)

# The fuzz harnesses under libFuzzer (clang, in build-fuzz/), FUZZ_SECONDS (60) each: scripts/fuzz.sh.
fuzz:
	scripts/fuzz.sh

# The browser build: the libraries once into a cache outside the clone (scripts/web-deps.sh),
# the game's WebAssembly in $(WASM)/ (with `escape` for Node), the page in $(WEB)/.
web:
	@deps=$$(scripts/web-deps.sh) && \
	  if [ ! -f $(WASM)/CMakeCache.txt ] || ! grep -q "ESCAPE_WEB_DEPS:PATH=$$deps$$" $(WASM)/CMakeCache.txt; then \
	    NODE_PATH=/usr/share/nodejs cmake -S . -B $(WASM) -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
	      -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) -DESCAPE_WEB_DEPS=$$deps \
	      -DESCAPE_WEB_OUT=$(abspath $(WEB)); fi
	NODE_PATH=/usr/share/nodejs cmake --build $(WASM) -j $(JOBS)

serve-web: web
	@scripts/serve-web.py $(WEB) $(if $(PORT),--port $(PORT))

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(RELEASE) $(ARM64) $(WASM) $(WEB) build-fuzz
