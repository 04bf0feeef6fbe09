# Thin wrapper over the CMake presets. `make run` and `make test` are the two commands.
ARGS ?=
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build program bench fuzz clean

run: program
	./build/program/bcv-app $(ARGS)

program:
	cmake --preset program $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset program --parallel $(JOBS)

build:
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release

test:
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release
	cmake --preset asan $(CMAKE_FLAGS)
	cmake --build --preset asan
	ctest --preset release
	ctest --preset asan

bench: build
	@for b in build/release/*_bench; do echo "== $$b"; $$b; done

fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	@echo "run: build/fuzz/uncrunch_fuzz -runs=10000000"

clean:
	rm -rf build
