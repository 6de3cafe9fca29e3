#!/usr/bin/env bash
# libVRN7Api exports exactly the names marked VRN7_API: each listed name as a C symbol or as a
# C++ overload of that name, and nothing else (no standard-library template code, no type data).
# With an interface file (one function a line, its alias after it), the print interface is
# exported exactly: every listed name as a C symbol, and no other ZD or VRN7 name.
set -euo pipefail
lib=${1:?usage: check_api_exports.sh LIBRARY NAMES_FILE}
names=${2:?usage: check_api_exports.sh LIBRARY NAMES_FILE [INTERFACE_FILE]}
interface=${3:-}
symbols=$(nm -D --defined-only "$lib" | awk 'NF == 3 {print $3}' | sed 's/@.*//')
c_names=$(grep -v '^_Z' <<<"$symbols" | sort -u || true)
overloads=$(grep '^_Z' <<<"$symbols" | c++filt | sort -u || true)
status=0
if leaked=$(comm -23 <(echo "$c_names") <(sort -u "$names")) && [[ -n "$leaked" ]]; then
  echo "exported but not marked VRN7_API:" >&2
  echo "$leaked" >&2
  status=1
fi
# A mangled name may only be an overload of a marked name: "Name(" at the start, no scope.
if [[ -n "$overloads" ]] && bad=$(grep -vxE "$(sed 's/.*/&\\(.*/' "$names" | paste -sd'|')" <<<"$overloads"); then
  echo "C++ symbols exported that are not overloads of marked names:" >&2
  echo "$bad" >&2
  status=1
fi
exported_bases=$( (echo "$c_names"; sed -E 's/\(.*//' <<<"$overloads") | sort -u)
if missing=$(comm -13 <(echo "$exported_bases") <(sort -u "$names")) && [[ -n "$missing" ]]; then
  echo "marked VRN7_API but not exported (C++ linkage without an overload?):" >&2
  echo "$missing" >&2
  status=1
fi
if [[ -n "$interface" ]]; then
  listed=$(tr -s ' \t' '\n\n' <"$interface" | grep . | sort -u)
  if absent=$(comm -13 <(echo "$c_names") <(echo "$listed")) && [[ -n "$absent" ]]; then
    echo "print interface names not exported:" >&2
    echo "$absent" >&2
    status=1
  fi
  if extra=$(comm -23 <(grep -E '^(ZD|VRN7)' <<<"$c_names" || true) <(echo "$listed")) && [[ -n "$extra" ]]; then
    echo "ZD or VRN7 names exported outside the print interface:" >&2
    echo "$extra" >&2
    status=1
  fi
fi
[[ $status == 0 ]] && echo "$(wc -l <"$names") names exported, $(grep -c . <<<"$overloads" || true) of them also as C++ overloads, nothing else"
exit $status
