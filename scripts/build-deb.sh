#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Builds the Debian package stagora_<version>_<arch>.deb with CPack from the
# build in build/ (or $STAGORA_BUILD_DIR) and prints its path. Its
# dependencies are computed by dpkg-shlibdeps from the libraries the program
# and the relay plug-in link. Install it with: apt install ./stagora_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STAGORA_BUILD_DIR:-$root/build}"
out="${1:-$build/package}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb="$(ls -t "$out"/stagora_*.deb | head -1)"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "$deb"
