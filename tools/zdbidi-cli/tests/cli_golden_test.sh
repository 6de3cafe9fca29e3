#!/usr/bin/env bash
# Every command of zdbidi-cli against vrn7sim on a loopback address of its own; the output must
# match the golden file line for line (printer clock readings masked).
#   cli_golden_test.sh CLI VRN7SIM GOLDEN [--update]
set -euo pipefail
cli=${1:?}
sim=${2:?}
golden=${3:?}
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [[ -n "$sim_pid" ]]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Start the simulator on a free 127.X.Y.Z (its fixed ports are taken per address).
for _ in 1 2 3 4 5 6 7 8; do
  address=127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$(($$ % 254 + 1))
  "$sim" --address "$address" --max-seconds 120 >"$work/sim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do
    grep -q listening "$work/sim.out" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q listening "$work/sim.out" && break
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
done
[[ -n "$sim_pid" ]] || { echo "vrn7sim did not start: $(cat "$work/sim.out")" >&2; exit 1; }

# The simulated printer takes a part's version from the first four bytes of its image.
printf '\002\120\000\000FIRMWARE' >"$work/main.qwf"
# Status first: updates stamp the status with the printer's running clock. Each update comes
# before the fetch that shows it.
"$cli" --printer "$address" \
  fetch_realtime_status fetch_realtime_status_ex fetch_realtime_status_vrn9 fetch_live_status fetch_live_status_vrn9 \
  fetch_realtime_status_raw fetch_realtime_status_ex_raw fetch_realtime_status_vrn9_raw fetch_ink_cartridge_status \
  ctrl_fetch_realtime_status ctrl_fetch_realtime_status_ex ctrl_fetch_realtime_status_vrn9 ctrl_fetch_live_status \
  ctrl_fetch_live_status_vrn9 ctrl_fetch_realtime_status_raw ctrl_fetch_realtime_status_ex_raw \
  ctrl_fetch_realtime_status_vrn9_raw ctrl_fetch_ink_cartridge_status \
  get_ieee1284_device_id get_connection_interface is_maintenance_mode_acceptable get_device_info \
  fetch_firmware_version fetch_firmware_version_for_vrn9 update_firmware "1:0x02500000:$work/main.qwf" \
  fetch_status fetch_serial_number fetch_identifiers \
  update_ip_address_configuration 1 fetch_ip_address_configuration \
  update_ipv4_address 10.1.2.3 255.255.0.0 10.1.0.1 update_hostname press-7 fetch_hostname \
  update_print_head_serial_number 0 AB12CD34 update_print_head_serial_number_with_index 2 1 XY98 \
  update_v_rating 1 17 update_v_rating_with_index 0 1 3 update_v_rating_adjustment 1 -2 3 reset_v_rating_adjustment 1 \
  update_color_firing_adjustment 1 1 2 3 4 reset_color_firing_adjustment 0 \
  update_white_firing_adjustment 1 1 2 3 4 reset_white_firing_adjustment 0 \
  update_color_firing_adjustment_with_index 1 0 1 2 3 4 reset_color_firing_adjustment_with_index 1 0 \
  update_white_firing_adjustment_with_index 1 0 1 2 3 4 reset_white_firing_adjustment_with_index 1 0 \
  update_special_firing_adjustment_with_index 1 0 1 2 3 4 reset_special_firing_adjustment_with_index 1 0 \
  update_white_color_alignment 1 -3 4 reset_white_color_alignment 0 \
  update_color_heads_alignment 1 5 update_white_heads_alignment 1 -5 update_special_heads_alignment 1 6 \
  reset_color_heads_alignment 0 reset_white_heads_alignment 0 reset_special_heads_alignment 0 \
  execute_carriage_speed_adjustment 1 update_carriage_round_trip_misalignment_correction 1 -1 \
  reset_carriage_round_trip_misalignment_correction update_belt_pitch_print_head_length_correction 1 2 3 4 \
  emulate_pressing_push_button 3 start_print 0102 adjust_platen_height 2 1 drive_platen_unit 1 \
  update_local_time 1767225600 fetch_local_time \
  update_circulation_schedule 07:45/2,18:00/1 fetch_circulation_schedule \
  update_humidify_schedule 1/08:00-09:30 fetch_humidify_schedule \
  update_humidify_extension 3 fetch_humidify_extension \
  update_polyester_printing_expiration_time 1798761600 1767225600 fetch_polyester_printing_expiration_time \
  fetch_log "$work/log.bin" fetch_parts_log 1767225600 0 - \
  ctrl_fetch_parts_log 1767225600 0 "$work/parts.bin" \
  list_eeprom_blocks load_eeprom_block_data 1 store_eeprom_block_data 1 0 00112233 load_eeprom_block_data 1 \
  >"$work/out.raw"
# Failures: one line on standard error and the exit status. This printer answers the parts log
# in its Vrn7 form only.
failing() {
  local rc=0
  "$cli" "$@" >>"$work/out.raw" 2>"$work/err" || rc=$?
  printf 'exit %d: %s\n' "$rc" "$(cat "$work/err")" >>"$work/out.raw"
}
failing --printer "$address" fetch_parts_log_vrn9 1767225600 0 -
failing --printer "$address" fetch_ipv4_address
failing --printer "$address" update_v_rating 0 18
failing --queue "no such queue" get_device_info get_connection_interface
failing --printer "$address" update_circulation_schedule 25:00/1
failing --printer "$address" no_such_command
# The whole command line is checked before the printer is touched: the host name stays.
failing --printer "$address" update_hostname changed update_v_rating 0 abc
failing --printer "$address" fetch_hostname
# Values past their wire field, folders and files that are not there are usage errors.
failing --printer "$address" update_white_color_alignment 256 300 1
failing --printer "$address" update_circulation_schedule 256:00/1
failing --printer "$address" emulate_pressing_push_button 999
failing --printer "$address" update_color_firing_adjustment 0 999 0 0 0
failing --printer "$address" reset_color_firing_adjustment 9
failing --printer "$address" update_hostname "$(printf 'h%.0s' $(seq 300))"
failing --printer "$address" update_firmware 1:1:/
failing --printer "$address" update_firmware 1:1:/nonexistent/main.qwf
failing --printer "$address" fetch_log /nonexistent/log.bin
failing
failing --help
# Nothing listens on the next address: the connection is refused.
failing --printer "${address%.*}.$(( (${address##*.} % 254) + 1 ))" fetch_status

# The printer clock runs on from the time it was set.
sed -E 's/"utc_time":"[^"]*"/"utc_time":"(clock)"/; s/"printer_time":"[^"]*"/"printer_time":"(clock)"/' \
  "$work/out.raw" >"$work/out"
printf '%s\n' "log file: $(wc -c <"$work/log.bin") bytes, parts log file: $(wc -c <"$work/parts.bin") bytes" >>"$work/out"

if [[ "${4:-}" == --update ]]; then
  cp "$work/out" "$golden"
  exit 0
fi
diff -u "$golden" "$work/out"
echo "$(wc -l <"$work/out") lines as expected"
