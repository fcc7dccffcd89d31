# The two commands: `make run` and `make test`. Each installs what is missing first.
BUILD ?= build
BENCH_BUILD ?= build-bench
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
WEB_BUILD ?= build-web
WEB_BENCH_BUILD ?= build-web-bench
WINDOWS_BENCH_BUILD ?= build-windows-bench
PACKAGE_BUILD ?= build-package
REPRODUCE_BUILD ?= build-reproduce
FUZZ_SECONDS ?= 180
FUZZ_TARGETS := codec field_check calculate block payments arguments check_file key_file hex_clean
# Sequences of the randomised-use test under `make fuzz`, on the in-memory desktop, on real
# Qt widgets and, where the Windows build runs, on real Win32 windows under Wine (make test
# runs 2,000, 200 and 200).
FUZZ_SEQUENCES ?= 20000
FUZZ_WINDOW_SEQUENCES ?= 2000
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test run windows web package package-test reproduce bench sanitize fuzz \
  format clean

all: build

# What each command installs first (scripts/install-deps names the groups): make build and
# make run the programs' needs alone; make test every group but fuzz, so that it runs the
# whole suite on a fresh machine.
DEPS ?= build run
test: DEPS = build run test windows package bench web
sanitize: DEPS = build run test
bench: DEPS = build run bench web
windows: DEPS = build windows
web: DEPS = web
package package-test reproduce: DEPS = build run windows package web

deps:
	@scripts/install-deps $(DEPS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Where the cross compiler and Wine are installed (install-deps installs them), also the
# Windows build: its own tests under Wine, and the command line's tests on its
# blockwright-cli.exe, which the Linux build runs.
WINDOWS_TOOLS = command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null

# Where Emscripten and Chromium are installed (install-deps installs them), also the page:
# its tests in headless Chromium, which the Linux build runs.
WEB_TOOLS = command -v emcmake >/dev/null && command -v chromium >/dev/null

# The tests run with a home folder of their own, empty at the start, and must leave it so:
# nothing of theirs lands in the person's home (Wine's menu entries, links, caches).
TEST_HOME = $(CURDIR)/$(BUILD)/test-home

test: build
	@if $(WINDOWS_TOOLS); then \
	  $(MAKE) --no-print-directory windows && \
	  cmake -S . -B $(BUILD) -DBLOCKWRIGHT_WINDOWS_CLI=$(CURDIR)/$(WINDOWS_BUILD)/cli/blockwright-cli.exe \
	    -DBLOCKWRIGHT_WINDOWS_PROGRAM=$(CURDIR)/$(WINDOWS_BUILD)/app/blockwright.exe && \
	  cmake --build $(BUILD) -j $(JOBS); \
	else echo "make test: no mingw-w64 or Wine here, so no Windows tests"; fi
	@if $(WEB_TOOLS); then \
	  $(MAKE) --no-print-directory web && \
	  cmake -S . -B $(BUILD) -DBLOCKWRIGHT_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) && \
	  cmake --build $(BUILD) -j $(JOBS); \
	else echo "make test: no Emscripten or Chromium here, so no tests of the page"; fi
	@rm -rf $(TEST_HOME) && mkdir -p $(TEST_HOME)
	HOME=$(TEST_HOME) ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) -E '/wine$$'
	@# Every test under Wine on one display: the Wine server's desktop process keeps the
	@# display of the program that started it, and a window program on any other display
	@# would never show its window. Each test tree's first test (wine_prefix/wine) makes the
	@# prefix and starts its server afresh on this display; its last ends the server. The
	@# display is one that its server picked itself (with_xvfb.sh): two runs side by side
	@# never race for one, as under xvfb-run -a.
	@if $(WINDOWS_TOOLS); then \
	  HOME=$(TEST_HOME) tests/with_xvfb.sh sh -c '\
	    ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -R "/wine$$" && \
	    ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)'; fi
	@left=$$(cd $(TEST_HOME) && find . -mindepth 1 | head -n 20); \
	if [ -n "$$left" ]; then echo "make test: the tests wrote into their home folder:" $$left; exit 1; fi

# The Windows build: cross-built with mingw-w64, statically linked, in $(WINDOWS_BUILD)/;
# the zip and the installer of both programs beside it.
windows: deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release $(WINDOWS_CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP >/dev/null && ls -l blockwright-*-win64.zip
	ls -l $(WINDOWS_BUILD)/blockwright-*-win64.msi

# The page: the window program on WebAssembly (Emscripten), in $(WEB_BUILD)/ as a person
# opens it (index.html), and its zip. Emscripten finds the JavaScript packages it runs
# (acorn) among Debian's, which a node of another origin does not look in by itself.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(WEB_CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	ls -l $(WEB_BUILD)/index.html $(WEB_BUILD)/blockwright.js $(WEB_BUILD)/blockwright-*-web.zip

# The Debian package, checked by lintian; where the Windows build can run, its zip and
# installer beside it; where Emscripten is installed, the page's zip; SHA256SUMS over them
# (scripts/make-package).
package: deps
	@if $(WINDOWS_TOOLS); then $(MAKE) --no-print-directory windows; fi
	@if $(WEB_TOOLS); then $(MAKE) --no-print-directory web; fi
	@if $(WINDOWS_TOOLS); then export WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD); fi; \
	if $(WEB_TOOLS); then export WEB_BUILD=$(CURDIR)/$(WEB_BUILD); fi; \
	scripts/make-package $(PACKAGE_BUILD)

# The package installed, used and purged on a fresh Debian 12 (scripts/package-test).
package-test: package
	scripts/package-test $(PACKAGE_BUILD)/blockwright_*_amd64.deb

# The package and the Windows programs built twice and compared byte for byte.
reproduce: deps
	scripts/reproduce $(REPRODUCE_BUILD)

# The window; without a display the program says how to get one.
run: build
	$(BUILD)/app/blockwright

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBLOCKWRIGHT_TESTS=OFF \
	  -DBLOCKWRIGHT_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target cipher_bench blockwright-cli des_filter \
	  blockwright_probed bare_dialog
	$(BENCH_BUILD)/bench/cipher_bench --benchmark_report_aggregates_only=true
	bench/filter $(BENCH_BUILD)/cli/blockwright-cli $(BENCH_BUILD)/bench/des_filter
	xvfb-run -a bench/startup $(BENCH_BUILD)/bench/blockwright_probed $(BENCH_BUILD)/bench/bare_dialog
	@# Where the cross compiler and Wine are installed: blockwright.exe's startup under Wine.
	@if $(WINDOWS_TOOLS); then \
	  cmake -S . -B $(WINDOWS_BENCH_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DBLOCKWRIGHT_TESTS=OFF -DBLOCKWRIGHT_BENCH=ON >/dev/null && \
	  cmake --build $(WINDOWS_BENCH_BUILD) -j $(JOBS) --target blockwright_probed bare_dialog && \
	  RUNNER=scripts/wine-run LABEL="windows startup" xvfb-run -a -s "-screen 0 1280x1024x24" \
	    bench/startup $(WINDOWS_BENCH_BUILD)/bench/blockwright_probed.exe \
	    $(WINDOWS_BENCH_BUILD)/bench/bare_dialog.exe; fi
	@# Where Emscripten and Chromium are installed: the engine in a page beside crypto-js,
	@# and the page's first painted dialog in each browser there is.
	@if $(WEB_TOOLS); then \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DBLOCKWRIGHT_TESTS=OFF -DBLOCKWRIGHT_BENCH=ON >/dev/null && \
	  $(WEB_ENV) cmake --build $(WEB_BENCH_BUILD) -j $(JOBS) --target web_bench && \
	  mkdir -p $(WEB_BENCH_BUILD)/web-tools && cp tests/web/package.json tests/web/package-lock.json \
	    $(WEB_BENCH_BUILD)/web-tools/ && \
	  npm ci --prefix $(WEB_BENCH_BUILD)/web-tools --no-audit --no-fund --loglevel=error && \
	  BLOCKWRIGHT_WEB_TOOLS=$(CURDIR)/$(WEB_BENCH_BUILD)/web-tools node bench/web_bench.mjs \
	    $(WEB_BENCH_BUILD)/bench/web_bench.js \
	    $(WEB_BENCH_BUILD)/web-tools/node_modules/crypto-js/crypto-js.js && \
	  $(MAKE) --no-print-directory web >/dev/null && \
	  for browser in chromium $$(command -v firefox-esr >/dev/null && echo firefox); do \
	    BLOCKWRIGHT_WEB_TOOLS=$(CURDIR)/$(WEB_BENCH_BUILD)/web-tools \
	    BLOCKWRIGHT_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) BLOCKWRIGHT_BROWSER=$$browser \
	    node bench/page_paint.mjs || exit 1; done; fi

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) \
	  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS, from the published vectors and the corpus grown
# so far (fuzz-corpus/, kept out of the repository); then the randomised use of the dialog:
# FUZZ_SEQUENCES sequences on the in-memory desktop, FUZZ_WINDOW_SEQUENCES on Qt's widgets
# and, where the Windows build runs, as many on Win32's under Wine (on a server started afresh
# on the display it gets, as under make test).
fuzz:
	@scripts/install-deps build run test fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBLOCKWRIGHT_FUZZ=ON $(CMAKE_FLAGS) \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/make-seeds tests/data/des_kat.tsv $(FUZZ_BUILD)/seeds
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p fuzz-corpus/$$t && \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    fuzz-corpus/$$t $(FUZZ_BUILD)/seeds/$$t || exit 1; \
	done
	BLOCKWRIGHT_RANDOM_SEQUENCES=$(FUZZ_SEQUENCES) BLOCKWRIGHT_RANDOM_WINDOW_SEQUENCES=$(FUZZ_WINDOW_SEQUENCES) \
	  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  $(FUZZ_BUILD)/tests/random_use_test
	@if $(WINDOWS_TOOLS); then \
	  $(MAKE) --no-print-directory windows && \
	  { WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix wineserver -k 2>/dev/null || true; } && \
	  { WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix wineserver -w 2>/dev/null || true; } && \
	  BLOCKWRIGHT_RANDOM_SEQUENCES=0 BLOCKWRIGHT_RANDOM_WINDOW_SEQUENCES=$(FUZZ_WINDOW_SEQUENCES) \
	    xvfb-run -a -s "-screen 0 1280x1024x24" \
	    scripts/wine-run $(WINDOWS_BUILD)/tests/random_use_test.exe; fi

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) \
	  $(WINDOWS_BENCH_BUILD) $(WEB_BUILD) $(WEB_BENCH_BUILD) $(PACKAGE_BUILD) $(REPRODUCE_BUILD)
