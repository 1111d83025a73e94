#!/usr/bin/env bash
# End to end: the main road of docs/inlay.md, its CMake and C++ blocks taken from the
# page as written, built as an outside project against the installed package with the
# compiler's own default language standard, under one CMake generator. Then editing an
# embedded file (names holding "$" and "#" included) reruns the step and shows in the
# program, adding a file to an embedded folder does too, and a rebuild with nothing
# changed runs nothing. A name holding ":" builds under both generators; only Ninja can
# be told of its edits.
#
#   check.sh PREFIX PAGE GENERATOR CXX
set -euo pipefail
prefix=$1 page=$2 generator=$3 cxx=$4

# The first block in the given language under the page's "## The main road".
snippet() {
  awk -v fence='```'"$1" '
    /^## / { road = ($0 == "## The main road"); next }
    road && !done && $0 == fence { inside = 1; next }
    inside && /^```/ { inside = 0; done = 1 }
    inside { print }' "$page"
}

work=$prefix/outside-inlay-$(tr -c 'A-Za-z0-9\n' - <<<"$generator")
src=$work/project build=$work/build
rm -rf "$work"
mkdir -p "$src/assets/sub"

{
  echo 'cmake_minimum_required(VERSION 3.25)'
  echo 'project(page LANGUAGES CXX)'
  snippet cmake
} >"$src/CMakeLists.txt"
cpp=$(snippet cpp)
[ -n "$cpp" ] && grep -q inlay_embed_dir "$src/CMakeLists.txt" || { echo "no main road on $page"; exit 1; }
{
  cat <<'EOF'
#include <cstdio>
#include <string_view>

// Where the page's program sends its files and its logo: printed, one per line.
void serve(std::string_view path, std::string_view bytes) {
  std::printf("%.*s=%.*s\n", int(path.size()), path.data(), int(bytes.size()), bytes.data());
}
void write(const char* data, std::size_t size) { std::printf("logo=%.*s\n", int(size), data); }

EOF
  grep '^#include' <<<"$cpp"
  echo '#include "notice.hpp"'
  echo 'int main() {'
  grep -v '^#include' <<<"$cpp"
  echo '  std::printf("notice=%s\n", notice);'
  echo '}'
} >"$src/main.cpp"

touch "$src/page.cabal"  # the project file PROJECT_RELATIVE finds from the list file
printf 'PNG' >"$src/assets/logo.png"
printf 'five' >"$src/assets/cost \$5"
printf 'seven' >"$src/assets/issue #7"
printf 'half' >"$src/assets/ratio 1:2"
printf 'x' >"$src/assets/sub/x"
printf 'héllo "world"' >"$src/NOTICE.txt"

quiet() {  # runs the command, showing its output only when it fails
  local out
  out=$("$@" 2>&1) || { echo "$out"; echo "failed: $*"; exit 1; }
}
expect() {  # the lines the program must print
  local out want
  out=$("$build/app")
  want=$(printf '%s\n' "$@")
  [ "$out" = "$want" ] || { printf 'printed:\n%s\nexpected:\n%s\n' "$out" "$want"; exit 1; }
}
reran() {  # why: the build must have rerun the assets step
  local out
  out=$(cmake --build "$build" 2>&1)
  grep -q 'Embedding assets' <<<"$out" || { echo "$1 did not rerun the step:"; echo "$out"; exit 1; }
}
idle() {
  local out
  out=$(cmake --build "$build" 2>&1)
  ! grep -Eq 'Embedding|Building|Linking' <<<"$out" || { echo "a rebuild with nothing changed ran:"; echo "$out"; exit 1; }
}

quiet cmake -S "$src" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$build"
notice='notice=héllo "world"'
ratio='ratio 1:2=half'
expect 'cost $5=five' 'issue #7=seven' logo.png=PNG "$ratio" sub/x=x logo=PNG "$notice"
idle

printf 'FIVE' >"$src/assets/cost \$5"
reran 'editing "cost $5"'
printf 'SEVEN' >"$src/assets/issue #7"
reran 'editing "issue #7"'
if [ "$generator" = Ninja ]; then
  printf 'HALF' >"$src/assets/ratio 1:2"
  reran 'editing "ratio 1:2"'
  ratio='ratio 1:2=HALF'
fi
expect 'cost $5=FIVE' 'issue #7=SEVEN' logo.png=PNG "$ratio" sub/x=x logo=PNG "$notice"
idle

printf 'y' >"$src/assets/sub/y"
reran 'adding a file to a subfolder'
expect 'cost $5=FIVE' 'issue #7=SEVEN' logo.png=PNG "$ratio" sub/x=x sub/y=y logo=PNG "$notice"
idle

# Makefiles built by CMake 3.25 keep every name a depfile ever gave, so a removed file
# would rerun the step on every later build; Ninja forgets it.
if [ "$generator" = Ninja ]; then
  rm "$src/assets/sub/y"
  reran 'removing a file'
  expect 'cost $5=FIVE' 'issue #7=SEVEN' logo.png=PNG "$ratio" sub/x=x logo=PNG "$notice"
  idle
fi
echo "$generator, $(basename "$cxx"): the page's main road built, rebuilt on edits and additions, idle when unchanged"
