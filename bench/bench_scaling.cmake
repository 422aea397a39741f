# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# The scaling benchmarks measure with the tests' SSIM.
foreach(bench bench_scaling bench_display)
  target_sources(${bench} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/PictureSsim.cpp)
  target_include_directories(${bench} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endforeach()
