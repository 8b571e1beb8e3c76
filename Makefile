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
# The tests of what surrounds the programs (the label packaging: the
# install, the package, the manual pages, the demo, the completion, README)
# run in make test alone: the other builds would build the package again.
AROUND = --label-exclude packaging

.PHONY: all build tools test test-plain demo pictures bench same-output install uninstall package \
        sanitize tsan fuzz \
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

# The pictures of the example deck's report in docs/, from the program
# built here and Debian's Chromium.
pictures: build
	sh examples/pictures.sh $(BUILD)/cardtag-table $(BUILD)/examples/LEARN.FND docs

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

# cmake --install, binaries stripped, under PREFIX, DESTDIR in front when
# set. It keeps a record beside the install for make uninstall
# (cmake/install_record.cmake).
install: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix $(PREFIX) --strip

# Removes what make install put in place, as its record lists it, and the
# folders that install made, once they are empty. The record is found by the
# PREFIX (and DESTDIR) given here, else through the build's install
# manifest, else under the default PREFIX.
uninstall:
	DESTDIR='$(DESTDIR)' sh cmake/uninstall.sh $(BUILD)/install_manifest.txt '$(PREFIX)' \
	  '$(if $(filter file,$(origin PREFIX)),,given)'

# The Debian package, by dpkg-buildpackage from debian/, in a copy of the
# source under $(BUILD)/package (dpkg-buildpackage writes beside the folder
# it builds): the source as git would hold it, without the builds. The tests
# are neither built nor run there, since make test runs them. The .deb, the
# -dbgsym .deb, the .buildinfo and the .changes are moved to $(BUILD).
PACKAGE_COPY = $(BUILD)/package
package:
	rm -rf $(PACKAGE_COPY) && mkdir -p $(PACKAGE_COPY)/cardtag
	tar -c --exclude-vcs --exclude-vcs-ignores --exclude-tag-all=CMakeCache.txt \
	  --anchored --exclude=./$$(realpath -m --relative-to=. $(PACKAGE_COPY)) -f - . | \
	  tar -x -C $(PACKAGE_COPY)/cardtag
	cd $(PACKAGE_COPY)/cardtag && DEB_BUILD_OPTIONS='nocheck parallel=$(JOBS)' \
	  dpkg-buildpackage -us -uc -b -Pnocheck
	mv $(PACKAGE_COPY)/*.deb $(PACKAGE_COPY)/*.buildinfo $(PACKAGE_COPY)/*.changes $(BUILD)/
	rm -rf $(PACKAGE_COPY)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCARDTAG_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) $(AROUND)

# Every test again with the byte kernels' plain twins in place of their
# vector path, and the debug assertions on.
test-plain:
	cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=Debug -DCARDTAG_PLAIN_KERNELS=ON
	cmake --build build-plain -j $(JOBS)
	ctest --test-dir build-plain --output-on-failure -j $(JOBS) $(AROUND)

# The tests again under ThreadSanitizer, cardtag and its writer thread
# included; any report fails the test it comes in.  Optimized, since the
# sanitizer slows every memory access.
tsan:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARDTAG_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="$(TSAN)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN)"
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1 \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) $(AROUND)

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
