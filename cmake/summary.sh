#!/usr/bin/env bash
# Prints, after `make`, one screen on what was built and where it is.
# usage: summary.sh BUILD_DIR
set -euo pipefail
build=$1
echo
echo "== The suite, built in $build/ (release)"
for so in "$build"/lib/lib*.so; do
  [ -e "$so" ] || continue
  name=$(basename "$so" .so)
  printf '   %-12s %s  (%s)\n' "${name#lib}" "$so" "$(du -h "$so" | cut -f1)"
done
echo "   headers: each <lib>/include/ and support/; pkg-config files: $build/pkgconfig/"
echo "== Next"
echo "   make test                  sanitized build in build-test/, every test and example"
echo "   make install PREFIX=dir    headers, libraries, pkg-config files and CMake packages"
echo "                              (find_package(<lib>) with CMAKE_PREFIX_PATH=dir)"
echo "   docs/<lib>.md              what each library is for, its main road, its errors"
