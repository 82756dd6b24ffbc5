#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja --log-level=WARNING >/dev/null
cmake --build build --target ravelune
exec build/src/host/ravelune "$@"
