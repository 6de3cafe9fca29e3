#!/usr/bin/env bash
# The demo's job files in the job-file viewer, offscreen: a screenshot of each window.
set -euo pipefail
build=$1
out=$2
viewer="$build/apps/VRN7FileViewer/bin/VRN7FileViewer"
shopt -s nullglob
jobs=("$out"/*.svq7)
if ((${#jobs[@]} == 0)); then
  echo "   no job files to show"
  exit 0
fi
QT_QPA_PLATFORM=offscreen "$viewer" --screenshots "$out/viewer" "${jobs[@]}" | sed 's/^/   window: /'
