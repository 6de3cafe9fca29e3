#!/usr/bin/env bash
# Installs the build into a staging root (DESTDIR, prefix /usr) and checks what a system gets:
# every file in its folder with its mode, the driver data as the generator writes it, the cache
# folder open to all, nothing that points back into the build tree, and a program built against
# the installed headers and pkg-config file alone that runs on the installed library.
#   install_layout_test.sh BUILD_DIR C_COMPILER CXX_COMPILER "EXTRA_FLAGS"
set -euo pipefail
build=$(cd "${1:?usage: install_layout_test.sh BUILD_DIR CC CXX FLAGS}" && pwd)
cc=${2:?}
cxx=${3:?}
flags=${4:-}
work=$build/install-layout-test
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log"

serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
datadir=$(cups-config --datadir 2>/dev/null || echo /usr/share/cups)
libdir=$(sed -n 's/^libdir=${prefix}\///p' "$(find "$stage/usr" -name vrn7api.pc | head -1)")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# path mode [type]: the file exists with that mode (f file, d folder, l link).
expect() {
  local p=$stage$1 mode=$2 type=${3:-f}
  case $type in
    f) [[ -f $p && ! -L $p ]] || { fail "no file $1"; return; } ;;
    d) [[ -d $p ]] || { fail "no folder $1"; return; } ;;
    l) [[ -L $p && -e $p ]] || { fail "no working link $1"; return; } ;;
  esac
  [[ $type == l ]] || [[ $(stat -c %a "$p") == "$mode" ]] || fail "$1 has mode $(stat -c %a "$p"), not $mode"
}

expect "$serverbin/filter/VRN7Filter" 755
for v in VRN7 VRN7FileOutput; do expect "$datadir/model/quarnel/$v.ppd" 644; done
expect /usr/lib/udev/rules.d/60-vrn7-usb.rules 644
expect "/usr/$libdir/libVRN7Api.so.1.0.0" 644  # Debian: shared libraries are not executable
expect "/usr/$libdir/libVRN7Api.so.1" - l
expect "/usr/$libdir/libVRN7Api.so" - l
expect "/usr/$libdir/pkgconfig/vrn7api.pc" 644
for h in vrn7_export.h zdbidi.h print_job.h option.h paths.h pipeline.h; do expect "/usr/include/vrn7/$h" 644; done
for t in vrn7-mkdata vrn7-autoset vrn7-page vrn7-print-job vrn7-jobtool vrn7-printer zdbidi-cli vrn7sim; do
  expect "/usr/bin/$t" 755
done
# The viewer, started from its desktop entry (which names the job-file type) or by name.
expect /usr/lib/vrn7/VRN7FileViewer/bin/VRN7FileViewer 755
expect /usr/lib/vrn7/VRN7FileViewer/Resources/en.lproj/Localizable.strings 644
expect /usr/bin/VRN7FileViewer - l
expect /usr/share/applications/vrn7-fileviewer.desktop 644
expect /usr/share/mime/packages/vrn7-svq7.xml 644
entry=$stage/usr/share/applications/vrn7-fileviewer.desktop
if [[ -f $entry ]]; then
  grep -qx 'Exec=/usr/lib/vrn7/VRN7FileViewer/bin/VRN7FileViewer %F' "$entry" ||
    fail "the desktop entry does not start VRN7FileViewer with the files"
  type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$entry")
  grep -qF "<mime-type type=\"$type\">" "$stage/usr/share/mime/packages/vrn7-svq7.xml" ||
    fail "the desktop entry's type '$type' is not the one of the job-file type"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" >&2 || fail "desktop entry invalid"; fi
fi
if command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages" && cp "$stage/usr/share/mime/packages/vrn7-svq7.xml" "$work/mime/packages/"
  update-mime-database "$work/mime" >&2 && grep -q 'application/x-vrn7-svq7:\*\.svq7' "$work/mime/globs" ||
    fail "the job-file type does not register *.svq7"
fi
expect /library/caches/com.quarnel.vrn7 777 d
expect /Library/Printers/Quarnel/ZD 755 d

# What lpinfo -m shows: the print system's driver lister over the installed model folder.
driverd=$serverbin/daemon/cups-driverd
if [[ -x $driverd ]]; then
  listing=$(CUPS_DATADIR=$stage$datadir CUPS_CACHEDIR=$work CUPS_SERVERBIN=$serverbin timeout 120 "$driverd" list 1 0 0 \
    2>&1 >/dev/null | grep 'Sending quarnel/' || true)
  for v in VRN7 VRN7FileOutput; do
    grep -qF "Sending quarnel/$v.ppd (Quarnel VRN-7)" <<<"$listing" || fail "the driver list lacks quarnel/$v.ppd"
  done
fi

# The driver folder holds exactly the generator's set, readable by the print system's account.
"$build/bin/vrn7-mkdata" "$work/reference" >"$work/reference.txt"
(cd "$stage/Library/Printers/Quarnel/ZD" && for f in *; do echo "$f $(stat -c %s "$f")"; done) >"$work/installed.txt"
diff "$work/reference.txt" "$work/installed.txt" >&2 || fail "the driver folder differs from the generator's set"
while read -r name _; do
  expect "/Library/Printers/Quarnel/ZD/$name" 644
  cmp -s "$work/reference/$name" "$stage/Library/Printers/Quarnel/ZD/$name" || fail "$name differs from the generator's"
done <"$work/reference.txt"

# Nothing installed looks into the build tree: no run path, no path in a text file.
while IFS= read -r -d '' f; do
  if head -c 4 "$f" | grep -q 'ELF'; then
    ! readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build" || fail "$f has a run path into the build tree"
  elif grep -qIF "$build" "$f"; then
    fail "$f names the build tree"
  fi
done < <(find "$stage" -type f -print0)
grep -q '^\*cupsFilter2: "application/vnd.cups-raster application/vnd.vrn7-job 100 VRN7Filter"' \
  "$stage$datadir/model/quarnel/VRN7.ppd" || fail "the installed PPD does not name the filter by its name"

# A program of another project: the installed headers and pkg-config file, the installed library.
export PKG_CONFIG_PATH=$stage/usr/$libdir/pkgconfig
pc_flags=$(pkg-config --cflags --libs vrn7api)
{
  for h in "$stage"/usr/include/vrn7/*.h; do echo "#include \"$(basename "$h")\""; done
  cat <<'CPP'
#include <cstdio>
int main() {
  char folder[kSvPathSize];
  SVGetDriverPath(folder);
  _VRN7_OPTION o{};
  std::printf("%s %d\n", folder, ZDCheckOption(0, o) < 0 ? 1 : 0);
  return 0;
}
CPP
} >"$work/consumer.cpp"
# shellcheck disable=SC2086 # the flags are lists of words
"$cxx" -std=c++20 $flags "$work/consumer.cpp" -o "$work/consumer" $pc_flags || fail "a C++ program does not build against the installed headers"
printf '#include "zdbidi.h"\nint main(void) { return zdbidi_open_printer == 0; }\n' >"$work/consumer_c.c"
# shellcheck disable=SC2086
"$cc" -std=c99 -pedantic -Werror $flags "$work/consumer_c.c" -o "$work/consumer_c" $pc_flags || fail "a C program does not build against zdbidi.h"
if [[ -x $work/consumer ]]; then
  out=$(LD_LIBRARY_PATH=$stage/usr/$libdir VRN7_ROOT=/elsewhere "$work/consumer") || fail "the consumer does not run"
  [[ $out == "/elsewhere/Library/Printers/Quarnel/ZD/ 1" ]] || fail "the consumer printed '$out'"
  ! ldd "$work/consumer" | grep -qF "$build" || fail "the consumer loads a library from the build tree"
fi
LD_LIBRARY_PATH=$stage/usr/$libdir "$stage/usr/bin/zdbidi-cli" --commands >/dev/null || fail "the installed zdbidi-cli does not run"

if ((failures)); then
  echo "$failures failures; the staging root is $stage" >&2
  exit 1
fi
echo "installed layout below $stage: ok"
