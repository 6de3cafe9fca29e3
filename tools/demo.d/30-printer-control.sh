#!/usr/bin/env bash
# A simulated printer on a loopback address: status, identifiers and ink read through zdbidi-cli
# (the library's exported functions), the ink once more over the control port; then it stops.
set -euo pipefail
build=$1
out=$2
address=127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$(($$ % 254 + 1))
"$build/bin/vrn7sim" --address "$address" --max-seconds 60 --log "$out/vrn7sim-requests.jsonl" >"$out/vrn7sim.out" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q listening "$out/vrn7sim.out" && break
  sleep 0.1
done
sed 's/^/   /' "$out/vrn7sim.out"
cli="$build/bin/zdbidi-cli"
echo "-- identifiers"
"$cli" --printer "$address" identifiers | sed 's/^/   /'
echo "-- status (serial number and realtime status), first 200 characters"
"$cli" --printer "$address" status | cut -c1-200 | sed 's/^/   /'
echo "-- ink cartridges, job port and control port"
"$cli" --printer "$address" ink ctrl_fetch_ink_cartridge_status | sed 's/^/   /'
echo "-- a V-rating out of range is refused"
"$cli" --printer "$address" update_v_rating 0 18 2>&1 | sed 's/^/   /' || true
echo "   requests seen by the simulator: $(wc -l <"$out/vrn7sim-requests.jsonl")"
