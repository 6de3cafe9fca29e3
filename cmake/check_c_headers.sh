#!/usr/bin/env bash
# check_c_headers.sh CC INCLUDE_DIRS HEADER...: each header on its own in a C99 translation unit,
# warnings as errors. INCLUDE_DIRS is a ';'-separated list.
set -euo pipefail
cc=$1
IFS=';' read -r -a dirs <<<"$2"
shift 2
flags=()
for d in "${dirs[@]}"; do flags+=(-I "$d"); done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for h in "$@"; do
  printf '#include "%s"\n#include "%s"\nint main(void) { return 0; }\n' "$h" "$h" >"$tmp/unit.c"
  if "$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror -fsyntax-only "${flags[@]}" -x c "$tmp/unit.c"; then
    echo "C99: $h"
  else
    echo "FAILED: $h does not compile as C99" >&2
    failed=1
  fi
done
exit "$failed"
