#!/usr/bin/env bash
# check_page_names.sh ROOT [DIR...]: in every Designer layout below ROOT (or its DIRs), the pages are page0, page1, ... in
# order (the index the page set selects them by), and a page<N>Layout or page<N>Spacer belongs to a
# page<N> of the same file.
set -uo pipefail
root=$1
shift
dirs=()
for d in "$@"; do dirs+=("$root/$d"); done
[[ ${#dirs[@]} -gt 0 ]] || dirs=("$root")
failed=0
checked=0
while IFS= read -r -d '' ui; do
  rel=${ui#"$root"/}
  mapfile -t pages < <(grep -o '<widget class="QWidget" name="page[0-9]*">' "$ui" | sed 's/.*name="\(page[0-9]*\)".*/\1/')
  for i in "${!pages[@]}"; do
    if [[ "${pages[$i]}" != "page$i" ]]; then
      echo "$rel: page $i is named ${pages[$i]}, not page$i" >&2
      failed=1
      break
    fi
  done
  while IFS= read -r n; do
    if [[ " ${pages[*]} " != *" page$n "* ]]; then
      echo "$rel: page${n}Layout or page${n}Spacer without a page$n" >&2
      failed=1
    fi
  done < <(grep -o 'name="page[0-9]*\(Layout\|Spacer\)"' "$ui" | sed 's/name="page\([0-9]*\).*/\1/' | sort -u)
  checked=$((checked + 1))
done < <(find "${dirs[@]}" -name '*.ui' -not -path '*/build*' -print0 | sort -z)
echo "$checked layouts"
[[ $checked -gt 0 ]] || failed=1
exit "$failed"
