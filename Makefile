# The two commands: `make run` and `make test`. Each installs what is missing first.
BUILD ?= build
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test run bench format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Until the window exists, the command line on the three-key example of NIST SP 800-67.
run: build
	$(BUILD)/cli/blockwright-cli --encrypt --triple --ecb \
	  --key 0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123 5468652071756663

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBLOCKWRIGHT_TESTS=OFF \
	  -DBLOCKWRIGHT_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target cipher_bench
	$(BENCH_BUILD)/bench/cipher_bench --benchmark_report_aggregates_only=true

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(BENCH_BUILD)
