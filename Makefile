# The front door of the suite.
#   make                  install missing Debian packages, build every library (release)
#   make test             build with AddressSanitizer + UBSan in build-test/, run ctest
#   make bench            build the benchmarks (release) and run them
#   make install PREFIX=  install headers, libraries and pkg-config files
#   make clang            build and test with clang in build-clang/ (not part of CI)

PACKAGES := cmake ninja-build g++ clang libgmp-dev libutf8proc-dev libgtest-dev \
            libbenchmark-dev python3 pkg-config binutils rapidjson-dev uuid-dev
BENCH_PACKAGES := libabsl-dev nlohmann-json3-dev
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc)
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: all packages build test bench install clang clean

all: build

# apt-get update runs only when something is missing.
packages:
	@missing=$$(for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

build: packages
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF
	cmake --build build -j $(JOBS)

test: packages
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="-O1 -Werror"
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench:
	$(MAKE) packages EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	cmake --install build --prefix $(PREFIX)

clang: packages
	cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DSUITE_SANITIZE=ON -DCMAKE_CXX_FLAGS="-O1 -Werror"
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-test build-bench build-clang
