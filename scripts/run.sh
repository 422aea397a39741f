#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Sets up, builds and starts the viewer; arguments go to the program.
# When the program finds no camera (no V4L2 node that captures, which also covers
# machines whose only /dev/video* are metadata or output nodes), the demo camera
# is added so that a picture shows at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${STAGORA_BUILD_DIR:-$root/build}"
extra=()
if [ -z "$("$build/stagora" --list-devices 2>/dev/null || true)" ]; then
  extra+=(--demo)
fi
exec "$build/stagora" "${extra[@]}" "$@"
