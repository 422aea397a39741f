#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Builds the tests whose code runs threads of its own with ThreadSanitizer
# (clang) into build-tsan/ and runs them. A data race, a use-after-free or a
# lock-order inversion that ThreadSanitizer reports fails the run; each
# report is in the log with both stacks.
#
# Qt and the other system libraries are not instrumented: what ThreadSanitizer
# cannot see through inside them is in scripts/tsan.supp, each line with its
# reason. Nothing in the project's own code is suppressed.
#   scripts/tsan.sh [TEST...]    (default: the threaded tests below)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STAGORA_TSAN_DIR:-$root/build-tsan}"
jobs="$(nproc 2>/dev/null || echo 2)"
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(
  tst_androidcamera tst_phonehostile tst_phonechannels tst_phonevideo tst_androidusbdevices tst_usbrelayloopback
  tst_v4l2capturedevice tst_uvccamera tst_democamera tst_cameracontrols tst_devicecommands
  tst_microphone tst_audiorecorder)

flags="-fsanitize=thread -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
find "$build" -maxdepth 3 -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -j "$jobs" --target "${tests[@]}"

# Every report counts (exit code 66), and a test goes on after one so that
# the log holds them all.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=0 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
log="$build/tsan.log"
pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
status=0
( cd "$build" && ctest -R "$pattern" --output-on-failure -j "$jobs" ) >"$log" 2>&1 || status=$?

reports="$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)"
echo "tsan: ${#tests[@]} tests, $reports reports (log $log)"
grep -E '^WARNING: ThreadSanitizer|^SUMMARY: ThreadSanitizer' "$log" | sort | uniq -c | sort -rn | head -40 || true
grep -E '^[0-9]+/[0-9]+ Test|tests passed|tests failed' "$log" || true
[ "$reports" = 0 ] && [ "$status" = 0 ]
