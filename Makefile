# Thin wrapper over the CMake presets. `make run` and `make test` are the two commands.
ARGS ?=
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build program bench fuzz fuzz-build fuzz-smoke clean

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

# Fuzz targets (clang 16 and libFuzzer, with ASan and UBSan): `make fuzz` runs
# each for FUZZ_RUNS inputs, `make fuzz-smoke` each for FUZZ_SMOKE_SECONDS. Each
# keeps its corpus in build/fuzz/corpus/NAME; a failing input is saved as
# build/fuzz/NAME-crash-... and stops the run.
FUZZ_RUNS ?= 10000000
FUZZ_SMOKE_SECONDS ?= 5
# Absolute, since a target may change its working directory.
FUZZ_DIR = $(CURDIR)/build/fuzz
FUZZERS = $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
RUN_FUZZERS = for f in $(FUZZERS); do \
	  echo "== $$f"; mkdir -p $(FUZZ_DIR)/corpus/$$f; \
	  $(FUZZ_DIR)/$$f -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/$$f- $(1) $(FUZZ_DIR)/corpus/$$f || exit 1; \
	done

fuzz-build:
	cmake --preset fuzz $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset fuzz --parallel $(JOBS)

fuzz: fuzz-build
	@$(call RUN_FUZZERS,-runs=$(FUZZ_RUNS))

fuzz-smoke: fuzz-build
	@$(call RUN_FUZZERS,-max_total_time=$(FUZZ_SMOKE_SECONDS))

clean:
	rm -rf build
