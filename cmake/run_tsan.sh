#!/bin/sh
# The concurrency tests of every test program in <bin folder>, each in a process of
# its own (so a test about first use really is the first user), as `make tsan` runs
# them in its ThreadSanitizer build:
#   run_tsan.sh <bin folder> [gtest filter]
# A concurrency test has "Concurrent" in its name. Any report fails the run: the
# sanitizer exits non-zero on the first one.
set -e
bin=$1
filter=${2:-'*Concurrent*'}
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
count=0
for program in "$bin"/test_*; do
  [ -x "$program" ] || continue
  # "Suite." lines, then "  Test" lines (a typed test adds "  # TypeParam = ...").
  tests=$("$program" --gtest_filter="$filter" --gtest_list_tests |
          awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
  for test in $tests; do
    echo "== $(basename "$program") $test"
    "$program" --gtest_filter="$test" --gtest_brief=1
    count=$((count + 1))
  done
done
if [ "$count" -eq 0 ]; then echo "no concurrency test found in $bin" >&2; exit 1; fi
echo "$count concurrency tests clean under ThreadSanitizer"
