# Thin wrapper over the CMake presets. `make run` and `make test` are the two commands. Each target
# that builds first installs the Debian packages it needs that are missing (tools/packages.txt).
ARGS ?=
CMAKE_FLAGS ?=
JOBS ?=
PREFIX ?= /usr/local

PACKAGES = sh tools/install_packages.sh
BUILD_JOBS = --parallel $(or $(JOBS),$(shell nproc 2>/dev/null || echo 2))
TEST_JOBS = $(if $(JOBS),--parallel $(JOBS))

.PHONY: run test build program install deb bench fuzz clean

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

test:
	@$(PACKAGES) build window test window-test deb
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release $(BUILD_JOBS)
	cmake --preset asan $(CMAKE_FLAGS)
	cmake --build --preset asan $(BUILD_JOBS)
	ctest --preset release $(TEST_JOBS)
	ctest --preset asan $(TEST_JOBS)

install: program
	cmake --install build/program --prefix $(PREFIX) --strip

deb: program
	@$(PACKAGES) deb
	cpack --config build/program/CPackConfig.cmake -B build/deb
	@echo "built: $$(ls build/deb/bcv-app_*.deb)"

bench: build
	@for b in build/release/*_bench; do echo "== $$b"; $$b; done

fuzz:
	@$(PACKAGES) build test
	cmake --preset fuzz
	cmake --build --preset fuzz $(BUILD_JOBS)
	@echo "run: build/fuzz/uncrunch_fuzz -runs=10000000"

clean:
	rm -rf build
