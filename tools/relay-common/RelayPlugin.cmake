# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# add_relay_plugin(target sources...): a relay plug-in built as
# libUsbRelay.so in the calling folder's build folder, exporting only the six
# C entry points.
function(add_relay_plugin target)
  set(common ${CMAKE_SOURCE_DIR}/tools/relay-common)
  add_library(${target} SHARED ${ARGN}
    ${common}/RelayPlugin.h ${common}/RelayPluginExports.cpp
    ${common}/RelayStateWatcher.cpp ${common}/RelayStateWatcher.h)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${common})
  target_compile_definitions(${target} PRIVATE USB_RELAY_BUILDING_PLUGIN)
  target_link_libraries(${target} PRIVATE Threads::Threads)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME UsbRelay
    PREFIX lib
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()
