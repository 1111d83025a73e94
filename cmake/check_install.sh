#!/usr/bin/env bash
# The installed suite as outside projects meet it. ctest runs `install` once and the
# other steps against that one tree (a test fixture).
#
#   check_install.sh install PREFIX BUILD_DIR          fresh install of BUILD_DIR into PREFIX
#   check_install.sh cmake PREFIX SRC CXX [FLAGS...]   cmake/outside as a find_package project
#   check_install.sh pkg-config PREFIX SRC CXX [FLAGS...]
#                                                      cmake/outside/main.cpp through pkg-config
#   check_install.sh headers PREFIX CXX...             every public header compiles alone
#   check_install.sh compile-fail PREFIX CXX FILE...   each FILE compiles with -DCONTROL and
#                                                      fails without it, over a discarded
#                                                      [[nodiscard]] result
set -euo pipefail
step=$1 prefix=$2
shift 2
strict=(-std=c++20 -Wall -Wextra -Werror)
case $(uname -m) in x86_64) strict+=(-mpopcnt) ;; esac

check_output() {  # runs the program, which must print exactly the expected line
  local out
  out=$("$1")
  echo "$out"
  [ "$out" = "1.0e400 and 2 prices" ] || { echo "unexpected output"; exit 1; }
}

case $step in
  install)
    # PREFIX is the install tree of an earlier run, never a build or source tree.
    if [ -e "$prefix/CMakeCache.txt" ] || [ -e "$prefix/CMakeLists.txt" ]; then
      echo "refusing to replace $prefix" >&2
      exit 2
    fi
    rm -rf "$prefix"
    cmake --install "$1" --prefix "$prefix" >/dev/null
    ;;
  cmake)
    src=$1 cxx=$2
    shift 2
    out=$prefix/outside-cmake
    rm -rf "$out"
    cmake -S "$src/cmake/outside" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$*" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$out" >/dev/null
    check_output "$out/outside"
    ;;
  pkg-config)
    src=$1 cxx=$2
    shift 2
    pcdir=$(dirname "$(find "$prefix" -name trelmap.pc)")
    flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs trelmap scientific jsonglow)
    # shellcheck disable=SC2086
    "$cxx" -std=c++20 "$@" "$src/cmake/outside/main.cpp" $flags -o "$prefix/outside-pkg-config"
    check_output "$prefix/outside-pkg-config"
    ;;
  headers)
    # Module headers only: a piece under parts/ is included through its module.
    headers=$(cd "$prefix/include" && find . -name '*.hpp' -not -path '*/parts/*' | sed 's|^\./||' | sort)
    status=0
    for cxx in "$@"; do
      # shellcheck disable=SC2086
      printf '%s\n' $headers | xargs -P 4 -I{} sh -c \
        'h=$1 p=$2; shift 2
         printf "#include <%s>\n" "$h" | "$0" "$@" -fsyntax-only -x c++ - -I"$p/include" 2>&1 ||
           { echo "FAILED alone with $0: $h"; exit 1; }' \
        "$cxx" {} "$prefix" "${strict[@]}" || status=1
    done
    echo "$(printf '%s\n' $headers | wc -l) headers, compilers: $*"
    exit $status
    ;;
  compile-fail)
    cxx=$1
    shift
    for file in "$@"; do
      "$cxx" "${strict[@]}" -fsyntax-only -DCONTROL -I"$prefix/include" "$file" ||
        { echo "the control of $file does not compile"; exit 1; }
      if out=$("$cxx" "${strict[@]}" -fsyntax-only -I"$prefix/include" "$file" 2>&1); then
        echo "$file compiles with its result discarded"
        exit 1
      fi
      # The diagnostic that shows the refusal: the file's "// Refused with: <regex>"
      # line, or else the discarded-result warning.
      expected=$(sed -n 's|^// Refused with: ||p' "$file")
      grep -Eq "${expected:-nodiscard}" <<<"$out" ||
        { echo "$file fails for another reason:"; echo "$out"; exit 1; }
      echo "$(basename "$file"): refused with $cxx"
    done
    ;;
  *)
    echo "unknown step $step" >&2
    exit 2
    ;;
esac
