# SPDX-License-Identifier: MIT
# The two entry points: `make run` and `make test`. Both install what is
# missing first (scripts/install-deps), so they work on a fresh Debian machine:
# `make run` only what building and running need, `make test` the test tools
# too.

BUILD      ?= build
ASAN_BUILD ?= build/asan
FUZZ_BUILD ?= build/fuzz
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=

# The value of the variable named $1 as one shell word, whatever it holds
# (blanks, double or single quotes): in single quotes, each of its own
# single quotes written as '\''.
shell_word = '$(subst ','\'',$($1))'

.PHONY: all deps test-deps configure build run test bench install package \
        format clean

all: build

deps:
	@scripts/install-deps build

test-deps:
	@scripts/install-deps build test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the manual's book and quire-bind (the viewer comes with them).
run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target quire_book quire-bind
	$(BUILD)/quire

# The whole suite: every test of the normal build (unit and real-terminal),
# the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and a short fuzz run of the decoder. Here warnings are errors.
test: test-deps configure
	cmake -S . -B $(BUILD) -DQUIRE_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	scripts/run-tests $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(JOBS)

bench: build
	@scripts/install-deps bench
	scripts/run-benchmarks $(BUILD)

# quire-bind, the viewer, the manual's book, the man pages and the docs
# under $(DESTDIR)$(PREFIX), without symbols.
install: build
	DESTDIR=$(call shell_word,DESTDIR) cmake --install $(call shell_word,BUILD) \
	  --prefix $(call shell_word,PREFIX) --strip

# A Debian package in $(BUILD): quire_VERSION_ARCH.deb.
package: build
	@scripts/install-deps package
	cd $(BUILD) && cpack -G DEB

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
