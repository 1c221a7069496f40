# make run    installs what is missing, builds, starts the editor on the sample world
# make test   installs what is missing, builds, runs the whole suite
# make bench  builds and runs the benchmarks
BUILD := build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: setup build run test bench clean

setup:
	@scripts/setup.sh

build: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

run: build
	cd samples && ../$(BUILD)/editor/app/pavonel

test: build
	scripts/test.sh $(BUILD)

bench: build
	scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-*
