# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# bench_cameraload drives the video view through the scripted V4L2 device of the tests.
target_sources(bench_cameraload PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/FakeV4l2Io.cpp)
target_include_directories(bench_cameraload PRIVATE ${CMAKE_SOURCE_DIR}/tests)
