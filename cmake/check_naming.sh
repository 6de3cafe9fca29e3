#!/usr/bin/env bash
# check_naming.sh [--fix] SOURCE_DIR BUILD_DIR [JOBS]: every function and method of the sources that
# BUILD_DIR compiles follows the naming rule of .clang-tidy (and of a module's own .clang-tidy);
# prints each one that does not. --fix renames them instead, declarations and every use the compiler
# sees, across the tree (then build again: code it does not compile here is not renamed).
set -euo pipefail
fix=0
if [[ ${1:-} == --fix ]]; then fix=1; shift; fi
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
jobs=${3:-$(nproc 2>/dev/null || echo 4)}
tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}
db=$build/compile_commands.json
[[ -f $db ]] || { echo "check_naming: no $db (configure with CMAKE_EXPORT_COMPILE_COMMANDS)" >&2; exit 2; }

# The project's own folders: headers there are checked, generated ones in build folders are not.
dirs=$(find "$src" -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' -printf '%f\n' | sort | paste -sd'|')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The fuzz targets are built only with clang (VRN7_FUZZ): each is read with the flags of a test of
# its folder, which sees the same headers.
python3 - "$db" "$src" "$build" "$tmp/db" <<'PY'
import json, os, subprocess, sys
db, src, build, out = sys.argv[1:]
units = [u for u in json.load(open(db)) if u["file"].startswith(src + "/") and not u["file"].startswith(build + "/")]
known = {u["file"] for u in units}
tracked = subprocess.run(["git", "-C", src, "ls-files", "*/fuzz/*_fuzz.cpp"], capture_output=True, text=True).stdout.split()
for rel in tracked:
    f = os.path.join(src, rel)
    folder = f[: f.rindex("/fuzz/")]
    top = os.path.join(src, rel.split("/")[0])
    like = [u for u in units if u["file"].startswith(folder + "/tests/")] or \
           [u for u in units if u["file"].startswith(top + "/tests/")]
    if f in known or not like:
        continue
    u = dict(like[0])
    u["command"] = u["command"].replace(u["file"], f)
    u["output"] = "/dev/null"
    u["file"] = f
    units.append(u)
os.makedirs(out)
json.dump(units, open(os.path.join(out, "compile_commands.json"), "w"), indent=0)
print("\n".join(sorted({u["file"] for u in units})), file=open(os.path.join(out, "units"), "w"))
PY
cp "$tmp/db/units" "$tmp/units"
units=$(wc -l <"$tmp/units")
start=$(date +%s)
export tidy build src dirs tmp fix
# One clang-tidy per unit; its output (and its fixes) go to a file of its own.
xargs -P "$jobs" -I{} sh -c '
  out=$tmp/$(printf "%s" "{}" | md5sum | cut -c1-16)
  set -- -p "$tmp/db" --quiet --header-filter="^$src/($dirs)/" --extra-arg=-Wno-unknown-warning-option
  [ "$fix" = 1 ] && set -- "$@" --export-fixes="$out.yaml"
  "$tidy" "$@" "{}" >"$out.log" 2>&1 || echo "{}" >>"$tmp/failed"
' <"$tmp/units"
cat "$tmp"/*.log | grep -E '(warning|error): ' | sort -u >"$tmp/found" || true
grep -E ': error: ' "$tmp/found" >&2 || true
if ((fix)); then
  clang-apply-replacements-14 "$tmp" 2>/dev/null || clang-apply-replacements "$tmp"
  # What was renamed, and what could not be (a keyword, a clash, a use inside a macro): for review.
  grep -E '\[readability-identifier-naming\]' "$tmp/found" | sed "s|^$src/||" >"$build/naming-renames.txt" || true
  echo "check_naming: applied the renames of $units units in $(($(date +%s) - start)) s;" \
    "$(wc -l <"$build/naming-renames.txt") names in $build/naming-renames.txt," \
    "$(grep -c 'cannot be fixed' "$build/naming-renames.txt" || true) of them left to rename by hand"
  exit 0
fi
grep -E '\[readability-identifier-naming\]' "$tmp/found" | sed "s|^$src/||" || true
bad=$(grep -c '\[readability-identifier-naming\]' "$tmp/found" || true)
echo "check_naming: $units units in $(($(date +%s) - start)) s, $bad names off the rule"
[[ $bad -eq 0 && ! -s $tmp/failed ]] || { [[ -s $tmp/failed ]] && echo "check_naming: clang-tidy failed on $(wc -l <"$tmp/failed") units" >&2; exit 1; }
