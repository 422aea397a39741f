#!/usr/bin/env bash
# Takes a picture of the main window under a virtual X server.
#   scripts/screenshot.sh OUT.png [en|zh] [tool|spotlight] [program arguments...]
# "tool": the line tool with a red pen of size 3 chosen; "spotlight": the
# spotlight switched on (which takes the place of the annotation tool).
# "en" runs the program from the build folder, where Veltrano_en.qm lies, so the
# English interface shows; "zh" runs it from elsewhere (the built-in Chinese).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STAGORA_BUILD_DIR:-$root/build}"
out="$(realpath -m "$1")"; lang="${2:-zh}"; mode="${3:-tool}"; shift $(( $# >= 3 ? 3 : $# ))
display=":${STAGORA_SHOT_DISPLAY:-97}"

Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; true; }
trap cleanup EXIT
sleep 1

if [ "$lang" = en ]; then cd "$build"; else cd /; fi
DISPLAY="$display" "$build/stagora" "$@" >/dev/null 2>&1 &
app=$!
win=""
for _ in $(seq 50); do
  win="$(DISPLAY="$display" xdotool search --name '^Veltrano$' 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "screenshot: the window did not appear" >&2; exit 1; }
sleep 1

# Window-relative points of the buttons in the 1256 x 772 start-up layout.
click() { DISPLAY="$display" xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
if [ "$mode" = spotlight ]; then
  click 1091 734  # spotlight
else
  click 108 51    # line tool
  click 58 477    # pen size 3
  click 147 427   # red
fi
DISPLAY="$display" xdotool mousemove --window "$win" 700 300
sleep 1.5
DISPLAY="$display" import -window "$win" "$out"
echo "screenshot: $out"
