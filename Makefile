# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test deps build build-asan build-fuzz unit e2e asan fuzz bench-startup clean format

# Seconds each fuzz target runs under `make fuzz`; `make test` gives each 3.
FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

# Only the fuzz targets and the libraries they link, not the program.
build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

run: build
	@scripts/run-shell build/release/src/vorn-desktop

unit: build
	@ctest --preset release -L unit -j $(JOBS)

e2e: build
	@ctest --preset release -L e2e

asan: build-asan
	@ctest --preset asan -L unit -j $(JOBS)

fuzz: build-fuzz
	@scripts/run-fuzz $(FUZZ_SECONDS)

test: build build-asan
	@ctest --preset release -L unit -j $(JOBS)
	@ctest --preset release -L e2e
	@ctest --preset asan -L unit -j $(JOBS)
	@$(MAKE) --no-print-directory build-fuzz
	@scripts/run-fuzz 3

# Not a test: prints start-up medians of vorn-desktop and a bare WebKitGTK program.
bench-startup: build
	@cmake --build --preset release --target bench_startup

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
