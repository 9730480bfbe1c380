# Two entry points: `make run` (play) and `make test` (build with sanitizers, run every test).
# Warnings stop `make test` (and CI); a player's `make run` shows them and goes on.
JOBS ?= $(shell nproc)
ARGS ?=
GAMES ?= 500

.PHONY: setup run build test soak bench fuzz clean

setup:
	@sh scripts/setup.sh

build: setup
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVIMO_TESTS=OFF -DVIMO_WERROR=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/vimo $(ARGS)

test: setup
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVIMO_SANITIZE=ON -DVIMO_WERROR=ON -DVIMO_BENCH=OFF >/dev/null
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)

# Headless games with random taps and swipes under the sanitizers; prints the live heap.
# Same configuration as `make test`, so the two share one build tree without rebuilding.
soak: setup
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVIMO_SANITIZE=ON -DVIMO_WERROR=ON -DVIMO_BENCH=OFF >/dev/null
	cmake --build build/asan -j $(JOBS) --target vimo_soak
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 ./build/asan/vimo_soak $(GAMES)

# Frame, start-up and game benchmarks, then whole-process figures beside a minimal SDL2 +
# cairo program (the window figures run under Xvfb).
bench: setup
	VIMO_EXTRA_PKGS="xvfb" sh scripts/setup.sh
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVIMO_TESTS=OFF -DVIMO_BENCH=ON >/dev/null
	cmake --build build/bench -j $(JOBS)
	./build/bench/vimo_bench
	./build/bench/vimo_process_bench

fuzz: setup
	VIMO_EXTRA_PKGS="clang libclang-rt-14-dev" sh scripts/setup.sh
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_FUZZ=ON -DVIMO_TESTS=OFF -DVIMO_BENCH=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_amf3
	./build/fuzz/fuzz_amf3 -max_total_time=60

clean:
	rm -rf build
