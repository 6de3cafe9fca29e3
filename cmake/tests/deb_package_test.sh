#!/usr/bin/env bash
# Builds the Debian package from the install rules and checks it: the same files as an install
# with the prefix /usr, owned by root with their modes, the maintainer scripts, the settings file
# kept as a configuration file, and the libraries it depends on.
#   deb_package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: deb_package_test.sh BUILD_DIR}" && pwd)
work=$build/deb-package-test
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb=$(find "$work" -maxdepth 1 -name 'vrn7_*.deb')
[[ -n $deb ]] || { echo "FAIL: cpack made no vrn7_*.deb" >&2; exit 1; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

dpkg-deb -c "$deb" >"$work/contents.txt"
# mode owner path: one entry of the package.
has() {
  grep -qE "^$1 $2 .* \./${3#/}( -> .*)?$" "$work/contents.txt" || fail "no entry $1 $2 $3"
}
serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
datadir=$(cups-config --datadir 2>/dev/null || echo /usr/share/cups)
has -rwxr-xr-x root/root "$serverbin/filter/VRN7Filter"
has -rw-r--r-- root/root "$datadir/model/quarnel/VRN7.ppd"
has -rw-r--r-- root/root "$datadir/model/quarnel/VRN7FileOutput.ppd"
has -rw-r--r-- root/root /usr/lib/udev/rules.d/60-vrn7-usb.rules
has -rw-r--r-- root/root /Library/Printers/Quarnel/ZD/VRN7.plist
has drwxrwxrwx root/root /library/caches/com.quarnel.vrn7/
has -rwxr-xr-x root/root /usr/bin/vrn7-mkdata
has -rwxr-xr-x root/root /usr/bin/zdbidi-cli
has -rw-r--r-- root/root /usr/include/vrn7/zdbidi.h
has lrwxrwxrwx root/root '/usr/lib/(x86_64-linux-gnu/)?libVRN7Api\.so\.1'
has -rw-r--r-- root/root '/usr/lib/(x86_64-linux-gnu/)?pkgconfig/vrn7api\.pc'

# The same files as the install rules give with the same prefix.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/stage" && find . -mindepth 1 \( -type f -o -type l \) | sort) >"$work/installed.txt"
# The path is everything after the fifth field (it may hold spaces); a link's target is cut off.
awk '$1 !~ /^d/' "$work/contents.txt" | sed -E 's/^([^ ]+ +){5}//; s/ -> .*$//' | sort >"$work/packaged.txt"
diff "$work/installed.txt" "$work/packaged.txt" >&2 || fail "the package and the install rules differ"

dpkg-deb -I "$deb" >"$work/info.txt"
for part in postinst postrm conffiles shlibs triggers; do
  grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\*? *$part( |$)" "$work/info.txt" || fail "no $part in the control part"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /Library/Printers/Quarnel/ZD/VRN7.plist ||
  fail "the settings file is not a configuration file"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q 'install -d -m 0777 "/library/caches/com.quarnel.vrn7/"' ||
  fail "postinst does not make the cache folder"
for script in postinst postrm; do
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./$script | sh -n || fail "$script is not a valid shell script"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libcups2 libpng16-16 libusb-1.0-0 cups-daemon; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

if ((failures)); then
  echo "$failures failures; the package is $deb" >&2
  exit 1
fi
echo "package $(basename "$deb"): ok"
