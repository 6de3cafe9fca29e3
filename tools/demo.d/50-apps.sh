#!/usr/bin/env bash
# The wizard applications offscreen in demo mode (no printer is touched): each walks through its
# pages (VRN7HeadReplace its whole chain) with a screenshot of each, then ends through its Close or
# Finish; the paths are listed.
set -euo pipefail
build=$1
out=$2
for app in VRN7Mainte VRN7HeadReplace VRN7FirmUp; do
  bin="$build/apps/$app/bin/$app"
  if [[ ! -x "$bin" ]]; then
    echo "   $app: not in this build"
    continue
  fi
  shots="$out/apps/$app"
  log="$out/apps/$app.log"
  mkdir -p "$out/apps"
  if ! QT_QPA_PLATFORM=offscreen "$bin" --demo --screenshots "$shots" 2>"$log" | sed "s/^/   $app: /"; then
    cat "$log" >&2
    echo "   $app: the demo walk failed (log: $log)" >&2
    exit 1
  fi
done
