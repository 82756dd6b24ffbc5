#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# 1. the full build (widgets headless), 2. the program as installed: prefix layout, desktop entry
# and metainfo, portable archive, Debian package (installed, started and removed when run as
# root), 3. the rules, store and session layers under ASan and UBSan, built with clang so that the
# compiler of the fuzz targets sees the code as often as GCC does, 4. the window's lifetime test
# (widgets going while fields are edited) under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja --log-level=WARNING >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
scripts/check-install.sh build

# A tree configured before with another compiler keeps it in its cache: configure it afresh.
fresh=()
grep -qs '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++$' build-sanitize/CMakeCache.txt || fresh=(--fresh)
CC=clang CXX=clang++ cmake "${fresh[@]}" -S . -B build-sanitize -G Ninja --log-level=WARNING \
  -DCMAKE_BUILD_TYPE=Debug -DRAVELUNE_CORE_ONLY=ON -DRAVELUNE_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Leaks are not checked here: the platform libraries keep caches until the process ends.
cmake -S . -B build-sanitize-ui -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Debug \
  -DRAVELUNE_SANITIZE=ON -DRAVELUNE_BENCH=OFF >/dev/null
cmake --build build-sanitize-ui -j "$jobs" --target tst_shell_lifetime
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize-ui -R '^tst_shell_lifetime$' \
  --output-on-failure
