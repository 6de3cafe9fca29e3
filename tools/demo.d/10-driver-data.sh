#!/usr/bin/env bash
# Default driver data under VRN7_ROOT, then what the automatic setting picks for a few jobs.
set -euo pipefail
build=$1
files=$("$build/bin/vrn7-mkdata" --default | wc -l)
echo "driver data: $files files in the driver folder under $VRN7_ROOT"
while read -r label args; do
  echo "-- $label"
  # shellcheck disable=SC2086
  "$build/bin/vrn7-autoset" $args | sed 's/^/   /'
done <<'JOBS'
colour-only,600dpi --ink 0 --res 0
black-only,1200dpi --ink 3 --white-type 3 --res 3 --highlight 2
white+colour,WCMYK,1200dpi --ink 2 --white-type 2 --res 3 --highlight 3
white+colour,material-black,600dpi,black-grid --ink 2 --white-type 1 --res 0 --black-grid
white-only,grey,1200dpi --ink 1 --white-type 3 --res 3 --highlight 9
JOBS
