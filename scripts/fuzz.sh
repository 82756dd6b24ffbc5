#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and fuzzes, each for the given time, the
# typed-text readers and the backup reader, or with FUZZ_TARGET=maj only the readers of the
# update manifest, signatures and versions.
# Usage: [FUZZ_TARGET=maj] scripts/fuzz.sh [seconds]   (default 60)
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
  *) echo "FUZZ_TARGET: empty or maj" >&2; exit 2 ;;
esac

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja --log-level=WARNING \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELUNE_FUZZ=ON -DRAVELUNE_CORE_ONLY=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]%%:*}")

# Memory must stay flat: the readers run all day in the broker's program. ASan holds freed
# blocks back (256 MB by default) and so makes resident memory climb for millions of inputs;
# with a smaller quarantine the run stays near 100 MB, and anything a reader kept per input
# would cross the RSS limit and stop the run with an out-of-memory report.
for target in "${targets[@]}"; do
  name="${target%%:*}"
  mkdir -p "build-fuzz/corpus/$name"
  ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64}" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="${target##*:}" \
    -timeout=10 -rss_limit_mb=384 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name"
done
