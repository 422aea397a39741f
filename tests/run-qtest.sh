#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Runs one Qt Test program for CTest: run-qtest.sh PROGRAM [ARGUMENTS...]
#
# CTest reports a test whose output has a QtTest "SKIP" line as skipped (the
# tests' SKIP_REGULAR_EXPRESSION), not as passed. With STAGORA_TEST_STRICT=1
# (CI) a skip is a failure instead: each "SKIP" line is printed as a "FAIL!"
# line naming the skipped test and its reason, and the test fails.
set -uo pipefail
if [ "${STAGORA_TEST_STRICT:-0}" != 1 ]; then
  exec "$@"
fi
"$@" 2>&1 | awk '
  /^SKIP   : / { skipped = 1; sub(/^SKIP   : /, "FAIL!  : "); $0 = $0 "  [skipped: with STAGORA_TEST_STRICT=1 a skip fails]" }
  { print; fflush() }
  END { exit skipped }'
status=("${PIPESTATUS[@]}")
[ "${status[0]}" -ne 0 ] && exit "${status[0]}"
exit "${status[1]}"
