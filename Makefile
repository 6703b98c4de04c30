# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test deps build build-program build-ci build-sanitize build-package build-fuzz package unit e2e sanitize package-test fuzz bench bench-startup soak demo screenshots clean format

# End-to-end tests at once: they mostly wait on the program and the X server
# (under half a core each, measured one by one), so three share two cores.
E2E_JOBS ?= 3

# Seconds each fuzz target runs under `make fuzz`; `make test` gives each 3.
FUZZ_SECONDS ?= 60

# Minutes of `make soak`; growth is reported from the samples after the first 5.
SOAK_MINUTES ?= 30

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The program alone, in the release tree: what `make run` and `make demo`
# start, without the tests and benchmarks of a full build.
build-program: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target vorn-desktop

# The release build as `make test` checks it: warnings are errors, and it is
# configured as the Debian package is, so one build serves the end-to-end tests
# and the package checks.
build-ci: deps
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer for
# the unit tests and the fuzz targets (libraries without the backend).
build-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)

# The Debian package: a Release build for /usr with bundle type "deb", in
# build/package; CPack writes build/package/vorn-desktop_<version>_<arch>.deb.
build-package: deps
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)

package: build-package
	@cmake --build --preset package --target package

# Fuzz campaigns: the fuzz targets alone, in an optimised build of their own
# (the sanitize build that make test uses is not optimised).
build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

run: build-program
	@scripts/run-shell build/release/src/vorn-desktop

unit: build
	@ctest --preset release -L unit -j $(JOBS)

e2e: build
	@ctest --preset release -L e2e -j $(E2E_JOBS)

package-test: build-package
	@ctest --preset package -L package

sanitize: build-sanitize
	@ctest --preset sanitize -L unit -j $(JOBS)

# The unit tests run under the sanitizers only; the ci build is the program
# the end-to-end tests drive and the one the package is made from.
test: build-ci build-sanitize
	@ctest --preset sanitize -L unit -j $(JOBS)
	@ctest --preset ci -L e2e -j $(E2E_JOBS)
	@ctest --preset ci -L package
	@scripts/run-fuzz 3

fuzz: build-fuzz
	@VORN_FUZZ_BUILD=build/fuzz scripts/run-fuzz $(FUZZ_SECONDS)

# The page API playground: demo/page served on 127.0.0.1, the program opened on it.
demo: build-program
	@python3 demo/serve.py --program build/release/src/vorn-desktop

# The README's pictures, taken from the real program under Xvfb (docs/images).
screenshots: build-program
	@scripts/screenshots --program build/release/src/vorn-desktop

# Not a test: builds the benchmarks and prints one table of every figure
# beside its floor (several minutes; figures vary by machine and load).
bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target bench_table

# Not a test: prints start-up medians of vorn-desktop and a bare WebKitGTK program.
bench-startup: build
	@cmake --build --preset release --target bench_startup

# Not a test: one program under a busy page for SOAK_MINUTES, its memory and
# descriptors sampled each minute, growth per hour reported (make test runs
# two minutes of it).
soak: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target vorn-desktop-testgrants
	@PYTHONPATH=tests/e2e python3 tests/e2e/soak/soak.py --minutes $(SOAK_MINUTES) \
		--binary build/release/tests/e2e/testgrants/vorn-desktop-testgrants

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
