#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# The phone demo: the phone simulator plays an attached phone and the viewer
# opens it as "[USB Device]" through the loopback relay plug-in.
#
# The program loads libUsbRelay.so only from its own folder, so the demo runs
# a copy of the program with the loopback relay beside it in a temporary
# folder (which also gets its own config.ini). Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${STAGORA_BUILD_DIR:-$root/build}"

demo="$(mktemp -d "${TMPDIR:-/tmp}/stagora-phone-demo.XXXXXX")"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$demo"
}
trap cleanup EXIT INT TERM

cp "$build/stagora" "$demo/stagora"
cp "$build/tools/relay-loopback/libUsbRelay.so" "$demo/libUsbRelay.so"

# The relay's first local ports for the phone's command and video ports.
"$build/tools/phone-sim/phone-sim" --command-port 15000 --video-port 25544 >"$demo/phone-sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 50); do
  grep -q '^video-port ' "$demo/phone-sim.log" 2>/dev/null && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "phone-demo: the phone simulator did not start:" >&2
    cat "$demo/phone-sim.log" >&2
    exit 1
  fi
  sleep 0.1
done

"$demo/stagora" --device "[USB Device]" "$@"
