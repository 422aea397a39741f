# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# bench_virtualcamera drives the video view through the scripted V4L2 device and
# reads the virtual camera back in a PipeWire session of its own (the tests'
# fixtures).
target_link_libraries(bench_virtualcamera PRIVATE stagora_benchcamera stagora_testgstreamer)
