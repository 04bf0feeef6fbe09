# Thin wrapper over the CMake presets. `make run` and `make test` are the two commands. Each target
# that builds first installs the Debian packages it needs that are missing (tools/packages.txt).
ARGS ?=
CMAKE_FLAGS ?=
JOBS ?=
PREFIX ?= /usr/local

PACKAGES = sh tools/install_packages.sh
BUILD_JOBS = --parallel $(or $(JOBS),$(shell nproc 2>/dev/null || echo 2))
TEST_JOBS = $(if $(JOBS),--parallel $(JOBS))

.PHONY: run test build program install deb bench web serve fuzz fuzz-build fuzz-smoke clean

run: program
	./build/program/bcv-app $(ARGS)

program:
	@$(PACKAGES) build window
	cmake --preset program $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset program $(BUILD_JOBS)

build:
	@$(PACKAGES) build window test
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release $(BUILD_JOBS)

# First the program as `make run` builds it, and the web page as `make web` builds it, each in an
# empty folder as a fresh clone has; the release tests run them, install the program and package it.
test:
	@$(PACKAGES) build window test window-test web web-test deb
	rm -rf build/program
	@$(MAKE) --no-print-directory program
	./build/program/bcv-app --version
	rm -rf build/web build/web-build
	@$(MAKE) --no-print-directory web
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release $(BUILD_JOBS)
	cmake --preset asan $(CMAKE_FLAGS)
	cmake --build --preset asan $(BUILD_JOBS)
	ctest --preset release $(TEST_JOBS)
	ctest --preset asan $(TEST_JOBS)

# The web page (emscripten): build/web/ holds its static files. Node from
# outside Debian finds Debian's acorn only through NODE_PATH; a cache that
# is not writable is replaced by one in build/.
WEB_ENV = NODE_PATH=/usr/share/nodejs $(if $(shell test -w /usr/share/emscripten/cache && echo y),,EM_CACHE=$(CURDIR)/build/emscripten-cache)
PORT ?= 8000

web:
	@$(PACKAGES) window web
	$(WEB_ENV) emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DBCV_WEB_OUTPUT=$(CURDIR)/build/web $(CMAKE_FLAGS) >/dev/null
	$(WEB_ENV) cmake --build build/web-build $(BUILD_JOBS)
	@echo "built: build/web/ (index.html, bcv_page.js, zip_file.js, bcv-app.js, bcv-app.wasm)"

serve: web
	@echo "serving build/web/ at http://127.0.0.1:$(PORT)/"
	python3 -m http.server --bind 127.0.0.1 --directory build/web $(PORT)

install: program
	cmake --install build/program --prefix $(PREFIX) --strip

deb: program
	@$(PACKAGES) deb
	cpack --config build/program/CPackConfig.cmake -B build/deb
	@echo "built:" $$(ls build/deb/*.deb)

# Every benchmark in bench/: the executables, then the window's CPU on a virtual display (where
# Xvfb is installed; `make test` installs it), beside DOSBox where that is installed, and the
# terminal picture's in kitty and xterm there.
bench: build
	@$(PACKAGES) bench
	@for b in build/release/*_bench; do echo "== $$b"; $$b; done
	@echo "== bench/window_cpu.sh"; bash bench/window_cpu.sh build/release/bcv-app || [ $$? = 77 ]
	@echo "== bench/terminal_picture_cpu.sh"; bash bench/terminal_picture_cpu.sh build/release/bcv-app || [ $$? = 77 ]
	@echo "== bench/web_bench.py"; /usr/bin/python3 bench/web_bench.py build/web || [ $$? = 77 ]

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
	@$(PACKAGES) build test
	cmake --preset fuzz $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset fuzz $(BUILD_JOBS)

fuzz: fuzz-build
	@$(call RUN_FUZZERS,-runs=$(FUZZ_RUNS))

fuzz-smoke: fuzz-build
	@$(call RUN_FUZZERS,-max_total_time=$(FUZZ_SMOKE_SECONDS))

clean:
	rm -rf build
