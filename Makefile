# Two entry points for a fresh machine: `make demo` runs the bundled example, `make test`
# builds and runs the tests. Both install what the build needs first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure configure-tests build tool python demo test sanitize fuzz bench clean

all: build

bootstrap:
	@./scripts/bootstrap demo

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The tests, and every header compiled alone (the layer check), in the same build folder.
configure-tests:
	@./scripts/bootstrap test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZELVANOR_TESTS=ON > /dev/null

# The task file names its output folder relative to itself: examples/pairwise/out.
# The demo needs only the executable, not the tests and benchmarks.
tool: configure
	@cmake --build $(BUILD) --target zelvanor -j $(JOBS)

# The Python module, in $(BUILD)/python/zelvanor/: PYTHONPATH=$(BUILD)/python python3 -c "import zelvanor".
python:
	@./scripts/bootstrap python
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) --target zelvanor_python -j $(JOBS)

demo: tool
	@mkdir -p examples/pairwise/out
	./$(BUILD)/zelvanor -x examples/pairwise/task.xml --json examples/pairwise/out/result.json --pymol --chimerax
	@echo "Wrote examples/pairwise/out/: the two PDB files, the Jmol, PyMOL (.pml) and ChimeraX (.cxc) scripts, the XML log and result.json"
	cd examples && ../$(BUILD)/zelvanor -t --t-input-file sets/solutions.txt \
		--tsv all-to-all/out/solutions.tsv --svg all-to-all/out/solutions.svg
	@echo "Wrote examples/all-to-all/out/solutions.tsv (the matrix with names) and solutions.svg (clustered heat map)"

test: configure-tests
	@cmake --build $(BUILD) --target all header_checks -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize:
	@./scripts/bootstrap test
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DZELVANOR_SANITIZE=ON -DZELVANOR_TESTS=ON > /dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench:
	@./scripts/bootstrap bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZELVANOR_BENCH=ON > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	./bench/run_benchmarks.sh $(BUILD)

# Each fuzz target for FUZZ_SECONDS seconds (default 60), built with clang in build-fuzz/.
fuzz:
	@./scripts/bootstrap fuzz
	JOBS=$(JOBS) ./scripts/fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize build-fuzz
