# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# bench_cameraload drives the video view through the scripted V4L2 device of the tests.
target_link_libraries(bench_cameraload PRIVATE stagora_benchcamera)
