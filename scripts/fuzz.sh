#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and fuzzes, each for the given time, the
# typed-text readers and the backup reader, or with FUZZ_TARGET=maj only the readers of the
# update manifest, signatures and versions, or with FUZZ_TARGET=releve the statement reader's
# stages (a build with the widgets' libraries: the reader needs QtGui's geometry).
# Usage: [FUZZ_TARGET=maj|releve] scripts/fuzz.sh [seconds]   (default 60)
# New interesting inputs go to build-fuzz/corpus/<target> (the committed seeds stay untouched); a
# crash is written as build-fuzz/crash-*; copy it into fuzz/corpus/<target> once fixed so that the
# test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
jobs="${JOBS:-2}"
case "${FUZZ_TARGET:-}" in
  "") targets=(saisie:256 sauvegarde:4096) ;;
  maj) targets=(maj:4096) ;;
  releve) targets=(releve:8192) ;;
  *) echo "FUZZ_TARGET: empty, maj or releve" >&2; exit 2 ;;
esac
core_only=ON
[ "${FUZZ_TARGET:-}" != releve ] || core_only=OFF

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja --log-level=WARNING \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELUNE_FUZZ=ON -DRAVELUNE_CORE_ONLY=$core_only >/dev/null
cmake --build build-fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]%%:*}")

# Memory must stay flat: the readers run all day in the broker's program, and anything a reader
# kept per input would cross the RSS limit and stop the run with an out-of-memory report. Two
# things in ASan itself make resident memory climb, and both are bounded here:
# - it holds freed blocks back (256 MB by default): a 64 MB quarantine still catches a late use;
# - it records the call stack of every allocation and release in a depot that is never emptied.
#   Stacks are taken by following frame pointers, and the Qt and C++ libraries of the system have
#   none, so past the first frames each stack picks up stale words and almost every input adds
#   new ones: the depot grew by 0.3 to 0.8 MB a second and stopped every typed-text and update
#   run after a few minutes, whatever the quarantine. Two frames, the allocation function and the
#   one that called it, are always right and name the site; with them resident memory levels off
#   under 210 MB, and the RSS limit keeps nearly twice that for a reader's own leak to show.
# To see whole allocation stacks for a crash found, replay it with the exact, slower unwinder:
#   ASAN_OPTIONS=fast_unwind_on_malloc=0 build-fuzz/fuzz/fuzz_<target> build-fuzz/crash-...
for target in "${targets[@]}"; do
  name="${target%%:*}"
  mkdir -p "build-fuzz/corpus/$name"
  ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64:malloc_context_size=2}" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="${target##*:}" \
    -timeout=10 -rss_limit_mb=384 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name"
done
