# make run    installs what is missing, builds the editor alone, starts it in samples/
# make test   installs what is missing, builds everything, runs the whole suite
# make bench  builds everything and runs the benchmarks
BUILD := build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: setup configure build run test bench clean

setup:
	@scripts/setup.sh

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD)

# The demo files it opens are checked in under samples/: only the editor is built.
run: configure
	cmake --build $(BUILD) --target pavonel
	cd samples && ../$(BUILD)/editor/app/pavonel

test: build
	scripts/test.sh $(BUILD)

bench: build
	scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-*
