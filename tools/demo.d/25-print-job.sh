#!/usr/bin/env bash
# The sample image through the library's exported print interface: one job file per ink set.
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
image="$here/tools/sample-image/vrn7_sample.png"
while read -r name args; do
  # shellcheck disable=SC2086
  "$build/bin/vrn7-print-job" $args "$image" "$out/$name.svq7"
  printf '   %s.svq7: %s bytes\n' "$name" "$(stat -c %s "$out/$name.svq7")"
done <<'JOBS'
print-white-color-7x8 --ink 2 --page 4 --x 3600 --y 4000
print-white-only-10x12 --ink 1 --page 3 --x 5400 --y 600
print-black-only-7x8 --ink 3 --page 4 --x 600 --y 600
JOBS
