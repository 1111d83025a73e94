#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds docs/example.cpp against it
# the way an outside program would: only through pkg-config. Then runs it.
# usage: check_install.sh BUILD_DIR SOURCE_DIR CXX [CXXFLAGS...]
set -euo pipefail
build=$1 src=$2 cxx=$3
shift 3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
pcdir=$(dirname "$(find "$prefix" -name trelmap.pc)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs trelmap)
# shellcheck disable=SC2086
"$cxx" -std=c++20 "$@" "$src/docs/example.cpp" $flags -o "$prefix/example"
out=$("$prefix/example")
echo "$out"
[ "$out" = "answer = 42, sizes 2 and 1" ] || { echo "unexpected output"; exit 1; }
