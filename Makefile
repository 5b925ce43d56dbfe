# Two entry points for a fresh Debian machine:
#   make run   installs what is missing, builds optimised, starts the main job
#   make test  installs what is missing, builds with sanitizers, runs every test
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_COMPILERCHECK := content
JOBS ?= $(shell nproc)

.PHONY: run test deps build-release build-test build-fuzz fuzz bench screens clean

run: deps build-release
	scripts/run-main build/release

test: deps build-test build-fuzz
	scripts/run-tests build/test $(JOBS)
	scripts/run-fuzzers build/fuzz

deps:
	scripts/install-deps

build-release:
	scripts/build release build/release

build-test:
	scripts/build test build/test

build-fuzz:
	scripts/build fuzz build/fuzz

fuzz: build-fuzz
	scripts/run-fuzzers build/fuzz

bench: deps build-release
	scripts/run-benchmarks build/release

# Pictures of every window built so far, one PNG each, in build/screens.
screens: deps build-release
	build/release/bin/kx_screens build/screens

clean:
	rm -rf build
