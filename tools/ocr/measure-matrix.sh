#!/usr/bin/env bash
# Runs the quality tool over the public examples rendered as scans and photos of several kinds,
# one line of totals per kind; extra arguments go to every run (e.g. --psm 4, --no-deskew).
# Usage: tools/ocr/measure-matrix.sh BUILD_DIR PDF... [-- OPTIONS]
set -euo pipefail
tool="$1/tools/ocr/ravelune-ocr-check"
shift
pdfs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do pdfs+=("$1"); shift; done
[ $# -gt 0 ] && shift
export QT_QPA_PLATFORM=offscreen
run() {
  local label="$1"
  shift
  printf '%-28s ' "$label"
  "$tool" measure "$@" "${pdfs[@]}" 2>/dev/null | grep '^TOTAL'
}
run "scan 150 dpi" --dpi 150 "$@"
run "scan 200 dpi" --dpi 200 "$@"
run "scan 300 dpi" --dpi 300 "$@"
run "scan 200 dpi +2.5° bruit 12" --dpi 200 --rotate 2.5 --noise 12 "$@"
run "scan 300 dpi -4° bruit 20" --dpi 300 --rotate -4 --noise 20 --margin "$@"
run "scan 150 dpi +1° bruit 12" --dpi 150 --rotate 1 --noise 12 "$@"
run "photo 3000 px" --photo 3000 "$@"
