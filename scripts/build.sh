#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Configures and builds Stagora in build/ (or $STAGORA_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STAGORA_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${STAGORA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# Ninja does not re-run Qt's moc/uic scan when a new source joins a glob; drop
# the scan stamps so that it always runs (it regenerates only what changed).
find "$build" -maxdepth 3 -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -j "$jobs"
