#!/usr/bin/env bash
# check_private_headers.sh CXX INCLUDE_DIRS PUBLIC_HEADER PRIVATE_HEADER...: with a consumer's include
# path (':'-separated), the public header compiles and no private header is found.
set -euo pipefail
cxx=$1
IFS=':' read -r -a dirs <<<"$2"
public=$3
shift 3
flags=()
for d in "${dirs[@]}"; do [[ -n "$d" ]] && flags+=(-I "$d"); done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
printf '#include "%s"\n' "$public" >"$tmp/unit.cpp"
if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$tmp/unit.cpp"; then
  echo "public: $public"
else
  echo "FAILED: public $public does not compile for a consumer" >&2
  failed=1
fi
for h in "$@"; do
  printf '#include "%s"\n' "$h" >"$tmp/unit.cpp"
  if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$tmp/unit.cpp" 2>"$tmp/err"; then
    echo "FAILED: private $h is reachable from a consumer" >&2
    failed=1
  elif grep -q "No such file" "$tmp/err"; then
    echo "private: $h"
  else
    cat "$tmp/err" >&2
    echo "FAILED: $h did not fail as a missing header" >&2
    failed=1
  fi
done
exit "$failed"
