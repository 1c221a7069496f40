# make run    installs what is missing, builds the editor, pavmap and pavconv, starts the editor in samples/
# make test   installs what is missing, builds everything, runs the whole suite
# make bench  builds everything and runs the benchmarks
# make web    builds the editor for the browser into build-web/
# make windows builds the four programs for 64-bit Windows into build-windows/
#             and the downloads pavonel-windows-x86_64.zip and .msi there
# make serve  builds it and serves it on http://127.0.0.1:8000/
# make install installs the built programs under PREFIX (/usr/local), with DESTDIR
# make deb    builds the Debian package ../pavonel_VERSION_ARCH.deb
# make release builds the release of the committed HEAD into release/
# make release-check builds it twice from two fresh clones and compares the bytes
BUILD := build
WEB_BUILD := $(BUILD)-web
WEB_PORT := 8000
WINDOWS_BUILD := $(BUILD)-windows
PREFIX := /usr/local
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: setup configure build run test bench web serve windows install deb release release-check clean

setup:
	@scripts/setup.sh

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD)

# The demo files it opens are checked in under samples/: only the programs are
# built, not the tests and benchmarks.
run: configure
	cmake --build $(BUILD) --target pavonel pavmap pavconv
	cd samples && ../$(BUILD)/editor/app/pavonel

test: build
	scripts/test.sh $(BUILD)

bench: build
	scripts/bench.sh $(BUILD)

web: setup
	scripts/web.sh $(WEB_BUILD)

windows: setup
	scripts/windows.sh $(WINDOWS_BUILD)

serve: web
	@echo "Pavonel in the browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# Installs what `make build` built; nothing is compiled here, so that
# `sudo make install` compiles nothing as root.
install:
	cmake --install $(BUILD) --prefix $(PREFIX)

# The package is built by debhelper from this tree (in obj-*/ inside it, all
# cleaned away after); its build dependencies are those of debian/control:
# sudo apt-get build-dep ./
deb:
	dpkg-buildpackage -us -uc -b --post-clean

release: setup
	scripts/release.sh release $(BUILD)-release

release-check: setup
	scripts/release-check.sh

clean:
	rm -rf $(BUILD) $(BUILD)-*
