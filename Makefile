# Front door: make builds, make test tests, make demo shows the example.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

PREFIX ?= /usr/local
FUZZ_TARGETS = definitions deck_reader classifier command_line kernels
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 300000
SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
TSAN = -fsanitize=thread -fno-omit-frame-pointer
# The install, package and demo tests check files and text, not threads.
TSAN_SKIP = ^(install|manual|package|lintian|mandoc|demo)$$

.PHONY: all build tools test test-plain demo bench same-output install uninstall package sanitize tsan fuzz \
        fuzz-ci fuzz-build clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The two programs alone, with nothing but cmake, g++ and make: no tests, so
# neither GoogleTest nor the JSON parser the tests read back with.
# make install BUILD=build-tools installs them.
TOOLS_BUILD = build-tools
tools:
	cmake -S . -B $(TOOLS_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(TOOLS_BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Only what the demo needs, cardtag, and not the tests; the example table
# is the one in examples/.  The build's own lines are shown only when it
# fails.
demo:
	@echo "Building cardtag alone (make builds the rest, and the tests)..."
	@log=$$(mktemp) && \
	  { { $(MAKE) -s --no-print-directory $(BUILD)/CMakeCache.txt && \
	      cmake --build $(BUILD) --target cardtag -j $(JOBS); } >$$log 2>&1 || \
	    { cat $$log; rm -f $$log; exit 1; }; } && \
	  rm -f $$log && sh examples/demo.sh $(BUILD)/cardtag examples/LEARN.FND

bench: build
	cmake --build $(BUILD) --target cardtag_bench disk_floor -j $(JOBS)
	mkdir -p $(BUILD)/bench-data
	$(BUILD)/cardtag_bench $(BUILD)/cardtag $(BUILD)/disk_floor $(BUILD)/bench-data

# For a change meant only to make cardtag faster: the build's cardtag against
# REFERENCE (a build of the code before the change) on the same decks,
# the bench's among them; every .LRN, screen, standard error and exit
# status must be the same.
same-output: build
	@test -n "$(REFERENCE)" || { echo "usage: make same-output REFERENCE=path/to/older/cardtag"; exit 2; }
	bash bench/same_output.sh "$(REFERENCE)" $(BUILD)/cardtag $(BUILD)/bench-data

# Stripped binaries under PREFIX, DESTDIR in front when set. make install
# keeps its own record of the files it put in place and the directories it
# made, for make uninstall: in the build, DESTDIR in front (make package and
# the tests rewrite CMake's install manifest), and beside the install as
# PREFIX/share/cardtag/installed-files.txt, for an uninstall after make
# clean or from another build given the same PREFIX (and DESTDIR).
INSTALLED ?= $(BUILD)/installed-files.txt
OWN_DIRS = share/cardtag/examples;share/cardtag;share/doc/cardtag

install: build
	DESTDIR='$(DESTDIR)' cmake -DBUILD=$(BUILD) -DPREFIX=$(PREFIX) -DINSTALLED=$(INSTALLED) \
	  -P cmake/install.cmake

# Removes what make install put in place, and the directories it made (and
# the project's own) that are left empty; a file it cannot remove fails it,
# and the record stays.  A PREFIX given here picks the record beside that
# install first.
uninstall:
	DESTDIR='$(DESTDIR)' cmake -DMANIFEST=$(INSTALLED) -DPREFIX=$(PREFIX) \
	  -DPREFIX_GIVEN=$(if $(filter file,$(origin PREFIX)),,1) "-DOWN_DIRS=$(OWN_DIRS)" \
	  -P cmake/uninstall.cmake

package: build
	cd $(BUILD) && cpack -G DEB

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCARDTAG_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Every test again with the byte kernels' plain twins in place of their
# vector path, and the debug assertions on.
test-plain:
	cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=Debug -DCARDTAG_PLAIN_KERNELS=ON
	cmake --build build-plain -j $(JOBS)
	ctest --test-dir build-plain --output-on-failure -j $(JOBS)

# The tests again under ThreadSanitizer, cardtag and its writer thread
# included; any report fails the test it comes in.  Optimized, since the
# sanitizer slows every memory access.
tsan:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARDTAG_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="$(TSAN)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN)"
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1 \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -E '$(TSAN_SKIP)'

fuzz-build:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCARDTAG_FUZZ=ON -DBUILD_TESTING=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $(SANITIZERS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"
	cmake --build build-fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))

# Each target for a minute; what it finds new goes to build-fuzz/corpus.
fuzz: fuzz-build
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t && \
	  build-fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=5 build-fuzz/corpus/$$t fuzz/corpus/$$t \
	  || exit 1; \
	done

# Each target for a fixed number of inputs from a fixed seed: deterministic.
fuzz-ci: fuzz-build
	for t in $(FUZZ_TARGETS); do \
	  rm -rf build-fuzz/ci-corpus/$$t && mkdir -p build-fuzz/ci-corpus/$$t && \
	  build-fuzz/fuzz_$$t -runs=$(FUZZ_RUNS) -seed=1 -timeout=5 build-fuzz/ci-corpus/$$t fuzz/corpus/$$t \
	  || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(TOOLS_BUILD) build-asan build-tsan build-plain build-fuzz build-win

# Windows, cross-built with MinGW-w64 and tested under Wine.
WIN_BUILD = build-win

.PHONY: windows test-windows package-windows

$(WIN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release

windows: $(WIN_BUILD)/CMakeCache.txt
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The unit tests in one Wine process, then the end-to-end tests by a host
# program that starts cardtag.exe under Wine.
test-windows: windows
	ctest --test-dir $(WIN_BUILD) --output-on-failure
	cmake -S . -B $(WIN_BUILD)/e2e -DBUILD_TESTING=OFF -DCARDTAG_WINDOWS_BUILD=$(abspath $(WIN_BUILD))
	cmake --build $(WIN_BUILD)/e2e --target cardtag_wine_e2e -j $(JOBS)
	$(WIN_BUILD)/e2e/cardtag_wine_e2e

package-windows: windows
	cd $(WIN_BUILD) && cpack -G ZIP
