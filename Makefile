# The two entry points: `make run` and `make test`. Both install what is
# missing first (scripts/install-deps), so they work on a fresh Debian machine.

BUILD      ?= build
ASAN_BUILD ?= build/asan
FUZZ_BUILD ?= build/fuzz
JOBS       ?= $(shell nproc)

.PHONY: all deps build run test unit asan fuzz e2e bench format clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quire

# The whole suite: every test of the normal build (unit and real-terminal),
# the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and a short fuzz run of the decoder.
test: build
	scripts/run-tests $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(JOBS)

bench: build
	scripts/run-benchmarks $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
