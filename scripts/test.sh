#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# 1. the sources as clang-format writes them, 2. the full build (widgets headless), warnings as
# errors, 3. the program as installed: prefix layout, desktop entry and metainfo, portable
# archive, Debian package (installed, started and removed when run as root), 4. the rules, store
# and session layers configured alone, which proves they reach no widget library, 5. in one tree
# built with clang (so that the compiler of the fuzz targets sees the code as often as GCC does)
# under ASan and UBSan: the rules, store and session tests, leaks checked, and the window's
# lifetime test (widgets going while fields are edited). A PostgreSQL server of its own serves the
# agency store's tests throughout (scripts/pg-test-server.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

# The agency store's tests run against a real PostgreSQL server, up for the whole run.
source scripts/pg-test-server.sh
trap pg_test_server_stop EXIT
pg_test_server_start

# Every tracked source (every source file, in a copy of the tree that is no git checkout).
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
  else
    find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
# The statement reader's page model (src/releve/Words.h) is shared word for word with the page
# recogniser's side and is kept exactly as agreed, whatever the formatter would make of it.
sources | grep -zv '^src/releve/Words\.h$' | xargs -0 clang-format --dry-run -Werror

# Line tables are enough for a failing test's backtrace; full debug information is a quarter of
# a test's compile.
cmake -S . -B build -G Ninja --log-level=WARNING -DRAVELUNE_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
scripts/check-install.sh build

cmake -S . -B build-core -G Ninja --log-level=WARNING -DRAVELUNE_CORE_ONLY=ON >/dev/null

# A tree configured before with another compiler keeps it in its cache: configure it afresh.
fresh=()
grep -qs '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++$' build-sanitize/CMakeCache.txt || fresh=(--fresh)
CC=clang CXX=clang++ cmake "${fresh[@]}" -S . -B build-sanitize -G Ninja --log-level=WARNING \
  -DCMAKE_BUILD_TYPE=Debug -DRAVELUNE_CORE_ONLY=OFF -DRAVELUNE_SANITIZE=ON -DRAVELUNE_BENCH=OFF \
  -DRAVELUNE_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs" --target ravelune_core_tests tst_shell_lifetime
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize -L '^(rules|store|session)$' --output-on-failure \
  -j "$jobs"
# Leaks are not checked here: the platform libraries keep caches until the process ends.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize -R '^tst_shell_lifetime$' \
  --output-on-failure
