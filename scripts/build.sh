#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Configures and builds Stagora in build/ (or $STAGORA_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STAGORA_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
# Configured once; after that Ninja re-runs CMake by itself when a CMake file
# changes or a source joins or leaves a folder (the globs are CONFIGURE_DEPENDS),
# and the moc/uic scan follows the new file list, so a build with nothing
# changed does nothing.
type="${STAGORA_BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$build/build.ninja" ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$build" -j "$jobs"
