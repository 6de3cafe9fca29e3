#!/usr/bin/env bash
# The sample image through the imaging pipeline: a white-and-colour job and a colour-only job,
# each written as a job file ("svq7") with its preview PNG; prints layout, block sizes and dots.
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
sample="$here/tools/sample-image/vrn7_sample.png"
# Default data folder under VRN7_ROOT (again, so this step also runs on its own).
"$build/bin/vrn7-mkdata" --default >/dev/null
echo "-- white and colour, 7x8 platen, 1200 dpi"
"$build/bin/vrn7-page" --ink white-colour --res 1200 --page 4 --scale 6 \
  "$sample" "$out/sample-white-colour.svq7" "$out/sample-white-colour.png" | sed 's/^/   /'
echo "-- colour only, 7x8 platen, 600 dpi"
"$build/bin/vrn7-page" --ink colour --res 600 --page 4 --scale 3 \
  "$sample" "$out/sample-colour.svq7" "$out/sample-colour.png" | sed 's/^/   /'
