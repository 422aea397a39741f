# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# The install test installs the build into a temporary DESTDIR with cmake.
add_dependencies(tst_install stagora relay_adb stagora_translations)
if(TARGET stagora_man)
  add_dependencies(tst_install stagora_man)
endif()
set_property(TEST tst_install APPEND PROPERTY ENVIRONMENT "CMAKE_COMMAND=${CMAKE_COMMAND}")
set_tests_properties(tst_install PROPERTIES TIMEOUT 300)
