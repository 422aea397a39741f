# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# The page-scanning benchmark photographs printed pages with the tests'
# synthetic camera.
target_sources(bench_scanning PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/PagePhoto.cpp)
target_include_directories(bench_scanning PRIVATE ${CMAKE_SOURCE_DIR}/tests)
