#!/usr/bin/env bash
# The menu entries as a system gets them: from the Debian package (cpack, unpacked with dpkg-deb -x)
# and from `cmake --install` to another prefix (one with a space, which Exec must quote). Every
# program with an entry has one; each entry's Exec names an installed executable, its Icon an
# installed icon, both below the prefix of that install.
#   desktop_entries_test.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$(cd "${1:?usage: desktop_entries_test.sh BUILD_DIR PROGRAM...}" && pwd)
shift
programs=("$@")
work=$build/desktop-entries-test
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb=$(find "$work/deb" -maxdepth 1 -name 'vrn7_*.deb')
[[ -n $deb ]] || { echo "FAIL: cpack made no vrn7_*.deb" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/deb-root"
other="/opt/vrn7 menu"
DESTDIR=$work/stage cmake --install "$build" --prefix "$other" >"$work/install.log"

# The program an Exec line starts: its first argument, unquoted as desktop entries quote.
exec_program() {
  local line=$1
  if [[ $line == \"* ]]; then
    line=${line#\"}
    printf '%s\n' "${line%%\"*}"
  else
    printf '%s\n' "${line%% *}"
  fi
}

# root prefix: the entries of one install.
check() {
  local root=$1 prefix=$2
  local apps=$root$prefix/share/applications
  local seen=()
  for entry in "$apps"/*.desktop; do
    [[ -f $entry ]] || { fail "no menu entry in $apps"; return; }
    local name exec icon program
    name=$(basename "$entry")
    exec=$(sed -n 's/^Exec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    program=$(exec_program "$exec")
    [[ $program == "$prefix"/* ]] || fail "$prefix: $name starts $program, not a program below $prefix"
    [[ -f $root$program && -x $root$program ]] || fail "$prefix: $name starts $program, which is not installed"
    [[ -n $icon ]] || fail "$prefix: $name has no icon"
    [[ $icon == "$prefix"/* && -f $root$icon && -s $root$icon ]] || fail "$prefix: $name shows the icon $icon, which is not installed"
    grep -q '@VRN7_' "$entry" && fail "$prefix: $name still holds a template marker"
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$entry" >&2 || fail "$prefix: $name is not a valid desktop entry"
    fi
    seen+=("$(basename "$program")")
  done
  for p in "${programs[@]}"; do
    [[ " ${seen[*]} " == *" $p "* ]] || fail "$prefix: no menu entry starts $p"
  done
}
check "$work/deb-root" /usr
check "$work/stage" "$other"

if ((failures)); then
  echo "$failures failures; the entries are below $work" >&2
  exit 1
fi
echo "menu entries of ${programs[*]}: ok in the package and below $other"
