# Front door: make builds, make test tests, make demo shows the example.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

PREFIX ?= /usr/local

.PHONY: all build test demo bench install package clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@sh examples/demo.sh $(BUILD)/cardtag $(BUILD)/examples/LEARN.FND

bench: build
	cmake --build $(BUILD) --target cardtag_bench -j $(JOBS)
	mkdir -p $(BUILD)/bench-data
	$(BUILD)/cardtag_bench $(BUILD)/cardtag $(BUILD)/bench-data

# DESTDIR, when set, is honoured by cmake --install.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
