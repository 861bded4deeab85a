# Two entry points for a fresh machine: `make demo` runs the bundled example, `make test`
# builds and runs the tests. Both install what the build needs first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build tool demo test sanitize fuzz bench clean

all: build

bootstrap:
	@./scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The task file names its output folder relative to itself: examples/pairwise/out.
# The demo needs only the executable, not the tests and benchmarks.
tool: configure
	@cmake --build $(BUILD) --target zelvanor -j $(JOBS)

demo: tool
	@mkdir -p examples/pairwise/out
	./$(BUILD)/zelvanor -x examples/pairwise/task.xml --json examples/pairwise/out/result.json --pymol --chimerax
	@echo "Wrote examples/pairwise/out/: the two PDB files, the Jmol, PyMOL (.pml) and ChimeraX (.cxc) scripts, the XML log and result.json"
	cd examples && ../$(BUILD)/zelvanor -t --t-input-file sets/solutions.txt \
		--tsv all-to-all/out/solutions.tsv --svg all-to-all/out/solutions.svg
	@echo "Wrote examples/all-to-all/out/solutions.tsv (the matrix with names) and solutions.svg (clustered heat map)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: bootstrap
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DZELVANOR_SANITIZE=ON -DZELVANOR_BENCH=OFF > /dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench: build
	./bench/run_benchmarks.sh $(BUILD)

# Each fuzz target for FUZZ_SECONDS seconds (default 60), built with clang in build-fuzz/.
fuzz: bootstrap
	JOBS=$(JOBS) ./scripts/fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize build-fuzz
