#!/usr/bin/env bash
# End to end: an outside project finds the installed inlay package, embeds files through
# its CMake functions, and is built with Ninja; editing an embedded file changes the
# rebuilt program's output, and a rebuild with nothing changed runs nothing.
#
#   check.sh PREFIX PROJECT_SOURCE CXX...    once per compiler
set -euo pipefail
prefix=$1 src=$2
shift 2

expect() {  # program, expected line
  local out
  out=$("$1")
  [ "$out" = "$2" ] || { echo "printed '$out', expected '$2'"; exit 1; }
}

for cxx in "$@"; do
  work=$prefix/outside-inlay-$(basename "$cxx")
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$src" "$work/project"
  rm "$work/project/check.sh"
  touch "$work/project/outside.cabal"  # the project file the project-relative path finds
  printf 'first' >"$work/project/data/message.txt"

  cmake -S "$work/project" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/build" >/dev/null
  expect "$work/build/app" 'first|greeting.txt,message.txt|héllo "world"'

  printf 'second' >"$work/project/data/message.txt"
  rebuilt=$(cmake --build "$work/build")
  grep -q 'Embedding message' <<<"$rebuilt" ||
    { echo "editing the file did not rerun the generator:"; echo "$rebuilt"; exit 1; }
  expect "$work/build/app" 'second|greeting.txt,message.txt|héllo "world"'

  quiet=$(cmake --build "$work/build")
  grep -q 'no work to do' <<<"$quiet" || { echo "a rebuild with nothing changed ran:"; echo "$quiet"; exit 1; }
  echo "$(basename "$cxx"): embedded, rebuilt on change, idle when unchanged"
done
