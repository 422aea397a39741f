# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Phone watcher and relay plug-in tests: they load the plug-ins from their
# build folders, plus a plug-in that lacks an entry point.
add_library(relay_incomplete SHARED ${CMAKE_CURRENT_SOURCE_DIR}/relay-incomplete/IncompleteRelay.cpp)
set_target_properties(relay_incomplete PROPERTIES
  OUTPUT_NAME UsbRelay
  PREFIX lib
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/relay-incomplete
  CXX_VISIBILITY_PRESET hidden
  AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
add_dependencies(tst_androidusbdevices relay_incomplete relay_loopback)
add_dependencies(tst_usbrelayloopback relay_loopback)
add_dependencies(tst_usbrelayadb relay_adb stagora)

# The phone end to end: phone simulator, loopback relay, and a copy of the
# program run next to the relay.
add_dependencies(tst_usbphone phone-sim relay_loopback stagora)
set_property(TEST tst_usbphone APPEND PROPERTY ENVIRONMENT "PHONE_SIM=$<TARGET_FILE:phone-sim>")
set_tests_properties(tst_usbphone PROPERTIES TIMEOUT 180)
# These listen on the relay's fixed local ports (15000 and up, 25544 and up).
set_tests_properties(tst_usbphone tst_usbrelayloopback PROPERTIES RESOURCE_LOCK stagora_phone_ports)
