#!/bin/sh
# Installs VRN7Filter and the queue descriptions into the print system and creates the printer
# queue and the file-output queue. Jobs need the total-sides print setting to print; it is made a
# default of both queues so that jobs from any application carry it.
#
#   driver/install.sh [options] BUILD_DIR
#     --device URI        device of the printer queue (default: file:///dev/null)
#     --queue NAME        printer queue (default: VRN7)
#     --file-queue NAME   file-output queue, its name holds "FileOutput" (default: VRN7_FileOutput)
#     --filter-dir DIR    where the filter goes (default: the print system's filter folder)
#     --ppd-dir DIR       where the queue descriptions go (default: the print system's model folder)
#     --server HOST:PORT  print server for lpadmin (default: CUPS_SERVER or the local one)
#     --option NAME=VALUE a default of both queues (repeatable): a choice of the queue
#                         description becomes its default there, anything else a server default
#     --no-queues         install the files only
set -eu

TOTAL_SIDES='com.apple.print.PrintSettings.PMTotalSidesImaged..n.'
FILTER_NAME=VRN7Filter

die() { echo "install: $*" >&2; exit 1; }

serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
datadir=$(cups-config --datadir 2>/dev/null || echo /usr/share/cups)
device=file:///dev/null
queue=VRN7
file_queue=VRN7_FileOutput
filter_dir=$serverbin/filter
ppd_dir=$datadir/model/quarnel
server=
options=
make_queues=1
build=

while [ $# -gt 0 ]; do
  case "$1" in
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
[ -n "$build" ] || die "usage: install.sh [options] BUILD_DIR"
filter="$build/bin/$FILTER_NAME"
[ -x "$filter" ] || die "no filter at $filter (build first)"
for v in VRN7 VRN7FileOutput; do
  [ -f "$build/driver/ppd/$v.ppd" ] || die "no queue description $build/driver/ppd/$v.ppd"
done
case "$file_queue" in *FileOutput*) ;; *) die "the file-output queue's name must hold FileOutput" ;; esac
[ "$(id -u)" = 0 ] || die "run as root: the print system runs only root-owned filters"

# The print system runs filters as an unprivileged user from root-owned, not group- or
# world-writable files in folders it can traverse.
install -d -m 0755 "$filter_dir" "$ppd_dir"
install -o root -g root -m 0755 "$filter" "$filter_dir/$FILTER_NAME"
echo "install: filter $filter_dir/$FILTER_NAME"

# A filter outside the print system's own folder is named by its full path.
program=$FILTER_NAME
[ "$filter_dir" = "$serverbin/filter" ] || program="$filter_dir/$FILTER_NAME"
# Defaults of options that the description has are written into it (lpadmin would fetch the
# description from the server to change them); the others become server defaults.
server_defaults="-o $TOTAL_SIDES-default=1"
for v in VRN7 VRN7FileOutput; do
  new="$ppd_dir/$v.ppd.new"
  sed "s#^\(\*cupsFilter2: \"application/vnd.cups-raster [^ ]* [0-9]*\) $FILTER_NAME\"#\1 $program\"#" \
    "$build/driver/ppd/$v.ppd" > "$new"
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
  echo "install: queue description $ppd_dir/$v.ppd"
done

[ "$make_queues" = 1 ] || exit 0
host=
[ -z "$server" ] || host="-h $server"
# shellcheck disable=SC2086 # $host and $server_defaults are lists of words
lpadmin $host -p "$queue" -v "$device" -P "$ppd_dir/VRN7.ppd" -E
lpadmin $host -p "$queue" $server_defaults
echo "install: queue $queue on $device"
lpadmin $host -p "$file_queue" -v file:///dev/null -P "$ppd_dir/VRN7FileOutput.ppd" -E
lpadmin $host -p "$file_queue" $server_defaults
echo "install: queue $file_queue (job files for the viewer)"
