#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The window needs a desktop session: without one, say so now rather than after minutes of
# installing and building. A platform chosen by hand (QT_QPA_PLATFORM=offscreen, vnc…) needs none.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'EOF'
Aucun affichage : Ravelune ouvre une fenêtre et a besoin d'une session de bureau
(ni DISPLAY ni WAYLAND_DISPLAY ne sont définis).
Lancez ce script depuis le bureau, ou, sans bureau, dans un affichage virtuel :
  xvfb-run -a ./scripts/run.sh
(xvfb-run vient du paquet xvfb, que scripts/install-deps.sh installe.)
EOF
  exit 1
fi

scripts/install-deps.sh
cmake -S . -B build -G Ninja --log-level=WARNING >/dev/null
cmake --build build --target ravelune
exec build/src/host/ravelune "$@"
