#!/usr/bin/env bash
# Takes a picture of the main window under a virtual X server.
#   scripts/screenshot.sh OUT.png [en|zh] [tool|spotlight|remarks] [program arguments...]
# "tool": the line tool with a red pen of size 3 chosen; "spotlight": the
# spotlight switched on (which takes the place of the annotation tool) and a
# rectangle drawn around the clock of the demo picture; "remarks": a few
# remarks drawn with the mouse (arrow, ellipse, rectangle, doodle, text).
# The remark points are placed for the demo camera's picture (--demo).
# "en" and "zh" choose the interface language (--lang).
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

DISPLAY="$display" "$build/stagora" --lang "$lang" "$@" >/dev/null 2>&1 &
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
x() { DISPLAY="$display" xdotool "$@"; }
click() { x mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
# Press at the first point, move through the others, release at the last.
stroke() {
  x mousemove --window "$win" "$1" "$2"; sleep 0.1; x mousedown 1; shift 2
  while [ $# -ge 2 ]; do x mousemove --window "$win" "$1" "$2"; sleep 0.03; shift 2; done
  sleep 0.1; x mouseup 1; sleep 0.3
}
case "$mode" in
spotlight)
  click 1091 734                # spotlight
  stroke 960 205 1080 320 1200 445
  ;;
remarks)
  click 61 119; click 58 477; click 147 427   # arrow, size 3, red
  stroke 560 430 660 380 760 335
  click 61 221                                # ellipse (keeps its own pen)
  click 58 477; click 147 427
  stroke 962 207 1080 320 1198 442
  click 61 187; click 58 477; click 147 393   # rectangle, size 3, blue
  stroke 338 452 420 520 494 604
  click 61 85; click 58 436; click 147 427    # doodle, size 2, red
  # shellcheck disable=SC2046
  stroke $(awk 'BEGIN { for (i = 0; i <= 60; i++) printf "%d %d ", 360 + i * 12.4, 222 + 6 * sin(i / 2.2) }')
  click 61 255; click 58 436; click 147 427   # text, size 2, red
  click 520 470; x type --delay 40 "${STAGORA_SHOT_TEXT:-Check focus}"; sleep 0.3
  click 1000 620                              # ends the typing
  ;;
*)
  click 108 51    # line tool
  click 58 477    # pen size 3
  click 147 427   # red
  ;;
esac
DISPLAY="$display" xdotool mousemove --window "$win" 700 300
sleep 1.5
DISPLAY="$display" import -window "$win" "$out"
echo "screenshot: $out"
