#!/usr/bin/env bash
# Sets up, builds and starts the viewer; arguments go to the program.
# Without any video device the demo camera is added so that a picture shows at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${STAGORA_BUILD_DIR:-$root/build}"
extra=()
if ! compgen -G "/dev/video*" >/dev/null; then
  extra+=(--demo)
fi
exec "$build/stagora" "${extra[@]}" "$@"
