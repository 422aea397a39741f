# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Every source file the repository tracks carries its licence identifier.
add_test(NAME licence_identifiers COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/spdx-headers.sh --check)
