#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Takes a picture of the main window under a virtual X server.
#   scripts/screenshot.sh OUT.png [en|zh] [tool|spotlight|remarks|fullscreen|settings|board|countdown|gallery|split|timelapse|remembered|scan] [program arguments...]
# "tool": the line tool with a red pen of size 3 chosen; "spotlight": the
# spotlight switched on (which takes the place of the annotation tool) and a
# rectangle drawn around the clock of the demo picture; "remarks": a few
# remarks drawn with the mouse (arrow, ellipse, rectangle, doodle, text).
# "fullscreen": the remarks, then full-screen presenting with the tool strip
# shown at the left edge (a picture of the whole screen); "settings": the
# settings dialog with the level meter of a microphone that plays a tone
# (an ALSA file device on a pipe fed with a tone, so no sound card is needed).
# "board": the white board with the remarks written on it; "countdown": the
# countdown before a snapshot set to 3 s and the photo button pressed;
# "gallery": three snapshots (the second with remarks), the gallery strip
# shown and the second snapshot clicked; "split": two snapshots, the split
# screen in four cells (live, the two snapshots, the live picture again: a
# right click on "Live") and a line drawn across it.
# "timelapse": the time-lapse dialog (a picture every 2 s for 1 minute)
# accepted, and the window a few pictures later. "remembered": the picture
# turned and mirrored, the program ended and started again (the camera gets
# back what it was left with).
# "scan": scan mode opened with the button over the picture, two pages added
# with Space, the second turned, and (with STAGORA_SHOT_SAVE=1) saved as PDF.
# The remark points are placed for the demo camera's picture (--demo).
# "en" and "zh" choose the interface language (--lang).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STAGORA_BUILD_DIR:-$root/build}"
out="$(realpath -m "$1")"; lang="${2:-zh}"; mode="${3:-tool}"; shift $(( $# >= 3 ? 3 : $# ))
display=":${STAGORA_SHOT_DISPLAY:-97}"

Xvfb "$display" -screen 0 1400x860x24 >/dev/null 2>&1 &
xvfb=$!
app=""
feeder=""
tmp="$(mktemp -d)"
config_saved=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  if [ -n "$config_saved" ]; then   # the settings as they were before the picture
    wait "$app" 2>/dev/null
    if [ -f "$tmp/config.ini" ]; then cp "$tmp/config.ini" "$build/config.ini"; else rm -f "$build/config.ini"; fi
  fi
  [ -n "$feeder" ] && { pkill -P "$feeder" 2>/dev/null; kill "$feeder" 2>/dev/null; }
  kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; true
}
trap cleanup EXIT
sleep 1

if [ "$mode" = settings ]; then
  # A microphone that plays a 440 Hz tone of changing loudness: ALSA's
  # default capture device reads raw 48 kHz 16-bit stereo from a pipe.
  mkfifo "$tmp/mic.fifo"
  LC_ALL=C awk 'BEGIN { for (n = 0; n < 48000; n++) {
      v = int(9000 * (0.55 + 0.45 * sin(n / 48000 * 6.283 * 2)) * sin(n * 6.283 * 440 / 48000));
      if (v < 0) v += 65536; lo = v % 256; hi = int(v / 256);
      printf "%c%c%c%c", lo, hi, lo, hi } }' > "$tmp/tone.raw"
  printf 'pcm.!default {\n type file\n slave.pcm "shotnull"\n file "/dev/null"\n infile "%s"\n format "raw"\n}\npcm.shotnull { type null }\n' \
    "$tmp/mic.fifo" > "$tmp/asound.conf"
  export ALSA_CONFIG_PATH="$tmp/asound.conf"
  ( exec 3<>"$tmp/mic.fifo"; while true; do cat "$tmp/tone.raw" >&3; done ) &
  feeder=$!
fi

# Every picture starts without a countdown before snapshots (the countdown
# button steps on from the stored length).
[ -f "$build/config.ini" ] && sed -i '/^SnapshotCountdown=/d' "$build/config.ini"
start_app() {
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
}
start_app "$@"

# Window-relative points of the buttons in the 1256 x 772 start-up layout.
x() { DISPLAY="$display" xdotool "$@"; }
click() { x mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
# Press at the first point, move through the others, release at the last.
stroke() {
  x mousemove --window "$win" "$1" "$2"; sleep 0.1; x mousedown 1; shift 2
  while [ $# -ge 2 ]; do x mousemove --window "$win" "$1" "$2"; sleep 0.03; shift 2; done
  sleep 0.1; x mouseup 1; sleep 0.3
}
draw_remarks() {
  click 61 119; click 58 511; click 147 461   # arrow, size 3, red
  stroke 560 430 660 380 760 335
  click 61 221                                # ellipse (keeps its own pen)
  click 58 511; click 147 461
  stroke 962 207 1080 320 1198 442
  click 61 187; click 58 511; click 147 427   # rectangle, size 3, blue
  stroke 338 452 420 520 494 604
  click 61 85; click 58 470; click 147 461    # doodle, size 2, red
  # shellcheck disable=SC2046
  stroke $(awk 'BEGIN { for (i = 0; i <= 60; i++) printf "%d %d ", 360 + i * 12.4, 222 + 6 * sin(i / 2.2) }')
  click 61 255; click 58 470; click 147 461   # text, size 2, red
  click 520 470; x type --delay 40 "${STAGORA_SHOT_TEXT:-Check focus}"; sleep 0.3
  click 1000 620                              # ends the typing
}
case "$mode" in
spotlight)
  click 1091 734                # spotlight
  stroke 960 205 1080 320 1200 445
  ;;
remarks)
  draw_remarks
  ;;
board)
  click 61 605                  # white board
  draw_remarks
  ;;
gallery)
  click 33 718                  # photo
  draw_remarks
  click 33 718                  # photo
  click 61 323                  # erase all
  click 33 718                  # photo
  click 61 639                  # gallery
  sleep 1
  click 1170 ${STAGORA_SHOT_ENTRY_Y:-258}   # the second snapshot
  sleep 1
  ;;
split)
  click 33 718                  # photo
  click 61 119; click 58 511; click 147 461   # arrow, size 3, red
  stroke 560 430 660 380 760 335
  click 33 718                  # photo
  click 61 323                  # erase all
  click 153 639; click 153 639  # split screen: two, then four cells
  click 61 639                  # gallery
  sleep 1
  x mousemove --window "$win" 1170 75 click 3; sleep 0.5          # "Live": right click,
  x key Down Down Down Down Return; sleep 0.5                     # cell 4
  click 61 51; click 58 511; click 147 427    # line, size 3, blue
  stroke 300 340 600 345 1000 350
  ;;
remembered)
  config_saved=1
  [ -f "$build/config.ini" ] && cp "$build/config.ini" "$tmp/config.ini"
  click 761 734; click 828 734  # turn, mirror
  sleep 0.5
  kill -TERM "$app"; wait "$app" || true   # quits like closing the window
  start_app "$@"                # the camera as it was left
  ;;
countdown)
  click 61 673                  # countdown: 3 s
  click 33 718                  # photo
  DISPLAY="$display" xdotool mousemove --window "$win" 700 300
  sleep 0.4
  DISPLAY="$display" import -window "$win" "$out"
  echo "screenshot: $out"
  exit 0
  ;;
timelapse)
  x mousemove --window "$win" 700 300; sleep 0.3   # over the picture: the time-lapse button shows
  click 262 615                 # time-lapse, at the picture's bottom left corner
  sleep 1
  dlg="$(DISPLAY="$display" xdotool search --onlyvisible --name '^(延时摄影|Time-lapse)$' 2>/dev/null | head -1 || true)"
  [ -n "$dlg" ] || { echo "screenshot: the time-lapse dialog did not appear" >&2; exit 1; }
  x key --window "$dlg" ctrl+a; x type --window "$dlg" 2; x key --window "$dlg" Tab
  x key --window "$dlg" ctrl+a; x type --window "$dlg" 1; sleep 0.3
  [ -n "${STAGORA_SHOT_DIALOG:-}" ] && DISPLAY="$display" import -window "$dlg" "$STAGORA_SHOT_DIALOG"
  x key --window "$dlg" Return
  x mousemove --window "$win" 700 300
  sleep 5.5
  DISPLAY="$display" import -window "$win" "$out"
  echo "screenshot: $out"
  exit 0
  ;;
fullscreen)
  draw_remarks
  x mousemove --window "$win" 700 300; sleep 0.3   # over the picture: the full-screen button shows
  click 1226 615                # full screen, at the picture's bottom right corner
  sleep 1
  x mousemove 0 430; sleep 0.2; x mousemove 1 430   # rest at the left edge: the tool strip
  sleep 1.5
  DISPLAY="$display" import -window root "$out"
  echo "screenshot: $out"
  exit 0
  ;;
scan)
  x mousemove --window "$win" 700 300; sleep 0.3   # over the picture: the scan button shows
  click 1126 615                # scan, third from the corner (full screen, virtual camera, scan)
  sleep 1.5
  x key --window "$win" space; sleep 2
  x key --window "$win" space; sleep 2
  click 1085 463                # turn the second page (the one selected)
  if [ "${STAGORA_SHOT_SAVE:-0}" = 1 ]; then
    click 1140 609; sleep "${STAGORA_SHOT_SAVE_WAIT:-3}"   # save PDF
  fi
  ;;
settings)
  click 49 753                  # settings
  sleep 2.5
  dlg="$(DISPLAY="$display" xdotool search --onlyvisible --name '^(设置|Settings)$' 2>/dev/null | head -1 || true)"
  [ -n "$dlg" ] || { echo "screenshot: the settings dialog did not appear" >&2; exit 1; }
  DISPLAY="$display" import -window "$dlg" "$out"
  echo "screenshot: $out"
  exit 0
  ;;
*)
  click 108 51    # line tool
  click 58 511    # pen size 3
  click 147 461   # red
  ;;
esac
DISPLAY="$display" xdotool mousemove --window "$win" 700 300
sleep 1.5
DISPLAY="$display" import -window "$win" "$out"
echo "screenshot: $out"
