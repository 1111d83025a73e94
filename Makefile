# The front door of the suite.
#   make                  install missing Debian packages, build every library (release)
#   make test             what CI runs: one clang build in build-test/ with AddressSanitizer
#                         + UBSan (fatal), -O1 and -Werror, serving the test programs, the
#                         corpus replays and the libFuzzer targets; ctest then runs every
#                         test, replays every fuzz corpus, runs each fuzz target for
#                         CI_FUZZ_SECONDS and compiles every public header alone with g++
#   make gcc              build and test with g++ (sanitized, -O1) in build-gcc/, headers
#                         alone with g++ and clang (not part of CI)
#   make clang            build and test with clang (sanitized, -O1) in build-clang/,
#                         headers alone with g++ and clang (not part of CI)
#   make headers          every public header compiled alone with g++ and with clang
#   make fuzz             build the libFuzzer targets with clang in build-fuzz/ and run
#                         each for FUZZ_SECONDS (default 600), at most JOBS at a time
#   make tsan             build with ThreadSanitizer in build-tsan/, run the concurrency tests
#   make bench            build the benchmarks (release) and run them (installing prettier
#                         with npm into build-bench/node, for docwell's peer row)
#   make install PREFIX=  install headers, libraries and pkg-config files

PACKAGES := cmake ninja-build g++ clang libgmp-dev libutf8proc-dev libgtest-dev \
            libbenchmark-dev python3 pkg-config binutils rapidjson-dev \
            libclang-rt-14-dev lld uuid-dev ncurses-bin tmux
BENCH_PACKAGES := libabsl-dev nlohmann-json3-dev librange-v3-dev
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc)
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: all packages build test gcc clang headers fuzz tsan bench install clean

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
	@cmake/summary.sh build

# The sanitized configurations of make test, make gcc and make clang. UBSan stops at
# its first report (-fno-sanitize-recover) and ASan's reports are fatal by default.
SANITIZED := -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
CLANG     := -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
LLD       := -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld

# One build for everything CI runs, so each library and test compiles once, with
# clang (which compiles the template-heavy tests in about half g++'s time); the
# libraries carry libFuzzer's coverage instrumentation for the fuzz targets linked
# against them, and the fuzz targets run in the same ctest run as the tests. -O1, not
# -O0: sanitized -O0 code runs the long tests (a million-element document: twenty
# times slower) by more than it saves in compiling. The clang build leaves the
# headers-alone check to g++ (make headers runs both).
test: packages
	cmake -S . -B build-test $(SANITIZED) $(CLANG) $(LLD) -DSUITE_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-O1 -Werror" -DSUITE_HEADERS_ALONE=g++
	cmake --build build-test -j $(JOBS)
	cd build-test && FUZZ_SECONDS=$(CI_FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS)

gcc: packages
	cmake -S . -B build-gcc $(SANITIZED) -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
	  -DCMAKE_CXX_FLAGS="-O1 -Werror"
	cmake --build build-gcc -j $(JOBS)
	cd build-gcc && ctest --output-on-failure -j $(JOBS)

clang: packages
	cmake -S . -B build-clang $(SANITIZED) $(CLANG) $(LLD) -DCMAKE_CXX_FLAGS="-O1 -Werror"
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

headers: build
	cmake/check_install.sh install build/installed build
	cmake/check_install.sh headers build/installed g++ clang++

# libFuzzer (clang's runtime, from libclang-rt-14-dev) over the whole suite; each
# target starts from its corpus in tests/fuzz/<target>/ and keeps what it finds, and
# any crash reproducer, in build-fuzz/fuzz/<target>/.
FUZZ_SECONDS    ?= 600
CI_FUZZ_SECONDS ?= 5
fuzz: packages
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DCMAKE_CXX_FLAGS="-O1 -Werror"
	cmake --build build-fuzz -j $(JOBS)
	cd build-fuzz && FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS) -L fuzz

# g++ 12's maybe-uninitialized and free-nonheap-object analyses see through the thread
# sanitizer's instrumentation poorly: they report variant moves and the release of the
# shared empty boxed array, which the other builds accept.
tsan: packages
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-O1 -Werror -fsanitize=thread -Wno-maybe-uninitialized -Wno-free-nonheap-object" \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
	cmake --build build-tsan -j $(JOBS)
	cmake/run_tsan.sh build-tsan/bin

bench:
	$(MAKE) packages EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=ON
	@# docwell's peer row: prettier's doc printer under node, installed into the build
	@# folder (no lockfile); without node and npm the row says it is skipped.
	@if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then \
	  [ -f build-bench/node/node_modules/prettier/doc.mjs ] || \
	    npm install --prefix build-bench/node --no-save --no-package-lock --no-audit --no-fund \
	      --loglevel=error prettier@3 || echo "prettier could not be installed"; \
	else echo "node or npm is missing: docwell's prettier row will be skipped"; fi
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-test build-gcc build-clang build-bench build-fuzz build-tsan
