# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# The phone camera tests run against the phone simulator.
add_dependencies(tst_androidcamera phone-sim)
set_property(TEST tst_androidcamera APPEND PROPERTY ENVIRONMENT "PHONE_SIM=$<TARGET_FILE:phone-sim>")
set_tests_properties(tst_androidcamera PROPERTIES TIMEOUT 120)
