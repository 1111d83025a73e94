#!/bin/sh
# One libFuzzer run of a target, as ctest's fuzz-<target>:
#   run_fuzz.sh <fuzzer> <seed corpus> <work folder> <default seconds>
# Starts from the seed corpus (read only) and the inputs earlier runs found (kept in
# <work folder>/corpus), runs for $FUZZ_SECONDS seconds (or the default), and leaves
# any crash reproducer in <work folder>/ for the developer to add to the seed corpus.
set -e
fuzzer=$1 seeds=$2 work=$3
seconds=${FUZZ_SECONDS:-$4}
mkdir -p "$work/corpus"
# An input slower than 30 s is a finding too (a hang or unbounded work).
exec "$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$seeds"
