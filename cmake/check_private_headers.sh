#!/usr/bin/env bash
# check_private_headers.sh CXX CONSUMER_DIRS MODULE_DIRS PUBLIC_HEADERS OTHERS_ROOT [EXEMPT_DIR...]
# A module as another module sees it (lists ':'-separated):
#  - each public header compiles alone with a consumer's include path (CONSUMER_DIRS);
#  - no private header is found there by name (a private header is one of MODULE_DIRS' headers that
#    is neither public nor included by a public umbrella, a header that only includes others);
#  - no source below OTHERS_ROOT outside the module (and the EXEMPT_DIRs, which may look inside)
#    uses a name declared in a private header and nowhere else, as a public header could make it
#    reachable without its file being named.
set -euo pipefail
cxx=$1
IFS=':' read -r -a consumer <<<"$2"
IFS=':' read -r -a module_dirs <<<"$3"
IFS=':' read -r -a public <<<"$4"
others=$5
shift 5
exempt=("$@")
ctags=$(command -v ctags-universal || command -v ctags) || { echo "FAILED: no ctags (universal-ctags)" >&2; exit 1; }
flags=()
for d in "${consumer[@]}"; do [[ -n "$d" ]] && flags+=(-I "$d"); done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

is_public() { local n; for n in "${public[@]}"; do [[ "$n" == "$1" ]] && return 0; done; return 1; }
find_header() { local d; for d in "${module_dirs[@]}"; do [[ -f "$d/$1" ]] && { echo "$d/$1"; return 0; }; done; return 1; }

# Public headers and what the umbrellas among them re-export.
exported=("${public[@]}")
for h in "${public[@]}"; do
  if ! path=$(find_header "$h"); then
    echo "FAILED: public $h is not in the module" >&2
    failed=1
    continue
  fi
  printf '#include "%s"\n' "$h" >"$tmp/unit.cpp"
  if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$tmp/unit.cpp" 2>"$tmp/err"; then
    echo "public: $h"
  else
    cat "$tmp/err" >&2
    echo "FAILED: public $h does not compile for a consumer" >&2
    failed=1
  fi
  if ! grep -vE '^[[:space:]]*(#|//|$)' "$path" | grep -q .; then
    while IFS= read -r inc; do exported+=("$inc"); done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$path")
  fi
done
private=()
for d in "${module_dirs[@]}"; do
  for f in "$d"/*.h; do
    [[ -f "$f" ]] || continue
    n=$(basename "$f")
    keep=1
    for e in "${exported[@]}"; do [[ "$e" == "$n" ]] && keep=0; done
    [[ $keep -eq 1 ]] && private+=("$f")
  done
done

for f in "${private[@]}"; do
  h=$(basename "$f")
  printf '#include "%s"\n' "$h" >"$tmp/unit.cpp"
  if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$tmp/unit.cpp" 2>"$tmp/err"; then
    echo "FAILED: private $h is reachable from a consumer" >&2
    failed=1
  elif ! grep -q "No such file" "$tmp/err"; then
    cat "$tmp/err" >&2
    echo "FAILED: $h did not fail as a missing header" >&2
    failed=1
  fi
done

# Names at namespace scope (types, functions, constants, macros but include guards; not namespaces) of each private
# header, kept where nothing outside the module (a header, a source's own helper) nor a public header
# declares the name.
tags() { "$ctags" -f - --language-force=c++ --kinds-c++=cdefgpstuvx --fields=+Ks --extras=-q "$@" 2>/dev/null |
  awk -F'\t' '{ s = 0; for (i = 4; i <= NF; i++) if ($i ~ /^(class|struct|union|enum|function):/) s = 1;
               if (!s && length($1) >= 4 && $1 !~ /_H$/ && $1 !~ /^operator/) print $1 "\t" $2 }' | sort -u; }
# A source belongs to the folder of the nearest CMakeLists.txt above it: the module's own folders
# (their tests too) and what lies below an EXEMPT_DIR may look inside; a module in a subfolder may not.
in_list() { local x=$1 e; shift; for e in "$@"; do [[ "$e" == "$x" ]] && return 0; done; return 1; }
: >"$tmp/outside"
: >"$tmp/sources"
while IFS= read -r -d '' src; do
  dir=$(dirname "$src")
  own=""
  while :; do
    in_list "$dir" "${module_dirs[@]}" && own=module
    [[ -n "$own" || -f "$dir/CMakeLists.txt" || "$dir" == "$others" || "$dir" == / ]] && break
    dir=$(dirname "$dir")
  done
  [[ -n "$own" ]] && continue
  printf '%s\0' "$src" >>"$tmp/outside"
  under=0
  for e in "${exempt[@]}"; do [[ "$src" == "$e"/* ]] && under=1; done
  [[ $under -eq 1 ]] || printf '%s\0' "$src" >>"$tmp/sources"
done < <(find "$others" \( -path '*/build*' -o -path '*/.git' \) -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
           -type f -print0)
{
  cat "$tmp/outside"
  for h in "${exported[@]}"; do find_header "$h" | tr '\n' '\0' || true; done
} | xargs -0 -r "$ctags" -f - --language-force=c++ --kinds-c++=cdefgnpstuvxlz --extras=-q 2>/dev/null | cut -f1 |
  sort -u >"$tmp/shared"
: >"$tmp/names"
for f in "${private[@]}"; do tags "$f"; done | awk -F'\t' 'NR == FNR { shared[$1] = 1; next } !($1 in shared)' "$tmp/shared" - \
  >"$tmp/names"
cut -f1 "$tmp/names" | sort | uniq -u >"$tmp/words"  # a name in two private headers is ambiguous too
if [[ -s "$tmp/words" ]]; then
  while IFS=: read -r file line word; do
    from=$(awk -F'\t' -v w="$word" '$1 == w { print $2; exit }' "$tmp/names")
    echo "FAILED: ${file#"$others"/}:$line uses $word, declared in the private $(basename "$from")" >&2
    failed=1
  done < <(while IFS= read -r -d '' src; do
             # Comments and string literals name things without using them.
             sed -E 's://.*$::; s:/\*.*\*/::g; s:^[[:space:]]*\*.*$::; s:"([^"\\]|\\.)*":"":g' "$src" |
               { grep -nowF -f "$tmp/words" || true; } | sed "s|^|$src:|"
           done <"$tmp/sources" | sort -u)
fi
echo "checked ${#public[@]} public and ${#private[@]} private headers, $(wc -l <"$tmp/words") private names"
exit "$failed"
