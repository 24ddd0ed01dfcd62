# The entry points of README.md: `make run`, `make test` and `make package`, and the checks:
# `make test-sanitize`, `make fuzz`, `make fuzz-smoke` and `make faultsoak`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs: `make fuzz` only builds unless it is given; the smoke runs 20.
FUZZ_SECONDS ?=
SMOKE_SECONDS ?= 20

.PHONY: deps configure build programs run package package-check test bench faultsoak test-sanitize fuzz fuzz-smoke clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The programs alone (with Pagoline, their man pages and completion), not the tests.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

run: programs
	@bash scripts/run.sh $(BUILD)

# Debian packages of the programs and of Pagoline into $(BUILD)/packages.
package: programs
	rm -rf $(BUILD)/packages
	cd $(BUILD) && cpack

# Installs, runs and removes the packages on this machine (root or sudo).
package-check: package
	@bash scripts/check-packages.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE bench

bench: build
	cd $(BUILD) && ctest --output-on-failure -L bench -V

faultsoak: configure
	cmake --build $(BUILD) -j $(JOBS) --target faultsoak
	$(BUILD)/bench/faultsoak/faultsoak

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
test-sanitize: deps
	@bash scripts/sanitize.sh $(ASAN_BUILD) $(JOBS)

fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(JOBS) $(FUZZ_SECONDS)

fuzz-smoke: deps
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(JOBS) $(SMOKE_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
