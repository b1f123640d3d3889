# `make run` plays the game in a window; `make test` builds and runs every test.
BUILD ?= build
SAN_BUILD ?= build-sanitize
WEB_BUILD ?= build-web
WEB_PORT ?= 8731
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test test-sanitize bench check-all web serve-web clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The start menu logs its tilt gravity every physics step; --quiet keeps that in the log file.
run: build
	./$(BUILD)/src/orblify --quiet $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Sanitize -DORB_BUILD_BENCH=OFF $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash scripts/run-bench.sh $(BUILD)

check-all: build
	@bash scripts/check-all.sh $(BUILD)

# The browser page: Emscripten and the libraries from Debian's sources (cached outside the tree).
web:
	@ORB_WEB_OUT=$(abspath $(WEB_BUILD)) bash scripts/build-web.sh

serve-web:
	python3 scripts/serve-web.py $(WEB_BUILD) --port $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD)
