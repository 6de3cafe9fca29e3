#!/usr/bin/env bash
# The main job on embedded defaults; each step uses what the build produced.
set -euo pipefail
build=${1:?usage: run-demo.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/demo"
rm -rf "$out"
mkdir -p "$out"
# Everything the system reads or writes goes under this prefix instead of /.
export VRN7_ROOT="$out/root"
for step in "$root"/tools/demo.d/*.sh; do
  [[ -e "$step" ]] || continue
  echo "== $(basename "$step" .sh)"
  bash "$step" "$build" "$out"
done
echo "demo output in $out"
