#!/usr/bin/env bash
# libVRN7Api shows exactly the listed zdbidi_ and zdbidictrl_ functions, and nothing of the
# communication library's or the simulator's insides.
set -euo pipefail
lib=${1:?usage: check_exports.sh LIBRARY NAMES_FILE}
names=${2:?usage: check_exports.sh LIBRARY NAMES_FILE}
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}')
if ! diff <(grep -E '^zdbidi' <<<"$symbols" | sort) <(sort "$names"); then
  echo "exported zdbidi names differ from the list (< library, > list)" >&2
  exit 1
fi
# Exported functions must have C linkage and everything else of the library stays hidden.
if grep -E '^_Z.*(6ZdBidi|7vrn7sim|zdbidi)' <<<"$symbols"; then
  echo "internal symbols are visible" >&2
  exit 1
fi
if ! nm -D --defined-only "$lib" | grep -E ' T zdbidi_open_printer$' >/dev/null; then
  echo "zdbidi_open_printer is not a defined function" >&2
  exit 1
fi
echo "$(wc -l <"$names") names exported, nothing internal"
