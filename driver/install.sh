#!/bin/sh
# Installs the system from a build folder with its install rules (library, headers, tools, the
# filter VRN7Filter, the queue descriptions, the udev rule, the driver data and the cache folder),
# then creates the printer queue and the file-output queue. Jobs need the total-sides print
# setting to print; it is made a default of both queues so that jobs from any application carry it.
#
#   driver/install.sh [options] BUILD_DIR
#     --root DIR          install below DIR (a staging root, as DESTDIR) instead of /
#     --prefix DIR        prefix of the library, headers and tools (default: the build's)
#     --no-install        the files are installed already (the Debian package); no BUILD_DIR
#     --device URI        device of the printer queue (default: file:///dev/null)
#     --queue NAME        printer queue (default: VRN7)
#     --file-queue NAME   file-output queue, its name holds "FileOutput" (default: VRN7_FileOutput)
#     --filter-dir DIR    a print server that runs filters from DIR: the filter is copied there
#     --ppd-dir DIR       keep the queue descriptions given to lpadmin in DIR
#     --server HOST:PORT  print server for lpadmin (default: CUPS_SERVER or the local one)
#     --option NAME=VALUE a default of both queues (repeatable): a choice of the queue
#                         description becomes its default there, anything else a server default
#     --no-queues         install the files only
set -eu

TOTAL_SIDES='com.apple.print.PrintSettings.PMTotalSidesImaged..n.'
FILTER_NAME=VRN7Filter

die() { echo "install: $*" >&2; exit 1; }

# The same folders as the install rules: the print system's own.
serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
datadir=$(cups-config --datadir 2>/dev/null || echo /usr/share/cups)
device=file:///dev/null
queue=VRN7
file_queue=VRN7_FileOutput
root=
prefix=
install_files=1
filter_dir=
ppd_dir=
server=
options=
make_queues=1
build=

while [ $# -gt 0 ]; do
  case "$1" in
    --root) root=${2%/}; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --no-install) install_files=0; shift ;;
    --device) device=$2; shift 2 ;;
    --queue) queue=$2; shift 2 ;;
    --file-queue) file_queue=$2; shift 2 ;;
    --filter-dir) filter_dir=$2; shift 2 ;;
    --ppd-dir) ppd_dir=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --option) case "$2" in *=*) ;; *) die "--option needs NAME=VALUE" ;; esac
              options="$options $2"; shift 2 ;;
    --no-queues) make_queues=0; shift ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | grep '^#' | cut -c3-; exit 0 ;;
    -*) die "unknown option $1" ;;
    *) [ -z "$build" ] || die "one build folder only"; build=$1; shift ;;
  esac
done
[ "$install_files" = 0 ] || [ -n "$build" ] || die "usage: install.sh [options] BUILD_DIR"
case "$file_queue" in *FileOutput*) ;; *) die "the file-output queue's name must hold FileOutput" ;; esac
[ "$(id -u)" = 0 ] || die "run as root: the print system runs only root-owned filters"

if [ "$install_files" = 1 ]; then
  [ -f "$build/cmake_install.cmake" ] || die "no build folder at $build (configure and build first)"
  set -- --install "$build"
  [ -z "$prefix" ] || set -- "$@" --prefix "$prefix"
  if [ -n "$root" ]; then
    DESTDIR=$root cmake "$@" >/dev/null || die "cmake --install failed"
  else
    cmake "$@" >/dev/null || die "cmake --install failed"
    ! command -v ldconfig >/dev/null 2>&1 || ldconfig
  fi
  echo "install: files installed below ${root:-/}"
fi

filter="$root$serverbin/filter/$FILTER_NAME"
model="$root$datadir/model/quarnel"
[ -x "$filter" ] || die "no filter at $filter"
for v in VRN7 VRN7FileOutput; do
  [ -f "$model/$v.ppd" ] || die "no queue description $model/$v.ppd"
done

# A filter outside the print system's own folder is named by its full path. The print system
# runs filters as an unprivileged user from root-owned, not group- or world-writable files.
program=$FILTER_NAME
if [ -n "$filter_dir" ]; then
  install -d -m 0755 "$filter_dir"
  install -o root -g root -m 0755 "$filter" "$filter_dir/$FILTER_NAME"
  program="$filter_dir/$FILTER_NAME"
  echo "install: filter $program"
elif [ -n "$root" ]; then
  program=$filter
fi

[ "$make_queues" = 1 ] || exit 0
if [ -z "$ppd_dir" ]; then
  ppd_dir=$(mktemp -d)
  trap 'rm -rf "$ppd_dir"' EXIT
fi
install -d -m 0755 "$ppd_dir"
# Defaults of options that the description has are written into the copy given to lpadmin
# (lpadmin would fetch the description from the server to change them); the others become
# server defaults.
server_defaults="-o $TOTAL_SIDES-default=1"
for v in VRN7 VRN7FileOutput; do
  new="$ppd_dir/$v.ppd.new"
  sed "s#^\(\*cupsFilter2: \"application/vnd.cups-raster [^ ]* [0-9]*\) $FILTER_NAME\"#\1 $program\"#" \
    "$model/$v.ppd" > "$new"
  for opt in $options; do
    name=${opt%%=*}
    value=${opt#*=}
    if grep -q "^\*OpenUI \*$name[/:]" "$new"; then
      grep -q "^\*$name $value[/:]" "$new" || die "$name has no choice $value"
      keys=$name
      [ "$name" != PageSize ] || keys="PageSize PageRegion ImageableArea PaperDimension"
      for k in $keys; do
        sed -i "s#^\*Default$k: .*#*Default$k: $value#" "$new"
      done
    elif [ "$v" = VRN7 ]; then
      server_defaults="$server_defaults -o $name-default=$value"
    fi
  done
  chmod 0644 "$new"
  mv "$new" "$ppd_dir/$v.ppd"
done

host=
[ -z "$server" ] || host="-h $server"
# shellcheck disable=SC2086 # $host and $server_defaults are lists of words
lpadmin $host -p "$queue" -v "$device" -P "$ppd_dir/VRN7.ppd" -E
lpadmin $host -p "$queue" $server_defaults
echo "install: queue $queue on $device"
lpadmin $host -p "$file_queue" -v file:///dev/null -P "$ppd_dir/VRN7FileOutput.ppd" -E
lpadmin $host -p "$file_queue" $server_defaults
echo "install: queue $file_queue (job files for the viewer)"
