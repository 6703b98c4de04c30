# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test deps build build-ci build-asan build-package build-fuzz package unit e2e asan package-test fuzz bench bench-startup demo clean format

# Seconds each fuzz target runs under `make fuzz`; `make test` gives each 3.
FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The release build as `make test` checks it: warnings are errors.
build-ci: deps
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

# The Debian package: a Release build for /usr with bundle type "deb", in
# build/package; CPack writes build/package/vorn-desktop_<version>_<arch>.deb.
build-package: deps
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)

package: build-package
	@cmake --build --preset package --target package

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

package-test: build-package
	@ctest --preset package -L package

asan: build-asan
	@ctest --preset asan -L unit -j $(JOBS)

test: build-ci build-asan build-package
	@ctest --preset ci -L unit -j $(JOBS)
	@ctest --preset ci -L e2e
	@ctest --preset asan -L unit -j $(JOBS)
	@ctest --preset package -L package
	@$(MAKE) --no-print-directory build-fuzz
	@scripts/run-fuzz 3

fuzz: build-fuzz
	@scripts/run-fuzz $(FUZZ_SECONDS)

# The page API playground: demo/page served on 127.0.0.1, the program opened on it.
demo: build
	@python3 demo/serve.py --program build/release/src/vorn-desktop

# Not a test: builds the benchmarks and prints one table of every figure
# beside its floor (several minutes; figures vary by machine and load).
bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target bench_table

# Not a test: prints start-up medians of vorn-desktop and a bare WebKitGTK program.
bench-startup: build
	@cmake --build --preset release --target bench_startup

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
