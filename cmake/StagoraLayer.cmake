# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# stagora_layer(NAME [PUBLIC deps...] [PRIVATE deps...] [EXCLUDE files...])
#
# Builds the static library stagora_NAME from every source, header and form in
# the folder NAME (and its subfolders). Code includes project headers as
# "NAME/File.h"; instead of the source root, each layer puts on the include path
# a folder of its own that holds only a link to NAME. The layers it links
# PUBLIC add theirs, so a layer reaches its own headers and those of the layers
# below it, and nothing above. EXCLUDE names files of the folder (relative to
# it) that belong to no library, such as a program's main().
function(stagora_layer name)
  cmake_parse_arguments(LAYER "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  set(target stagora_${name})
  set(folder ${CMAKE_SOURCE_DIR}/${name})
  file(GLOB_RECURSE layer_sources CONFIGURE_DEPENDS
    ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui)
  foreach(excluded ${LAYER_EXCLUDE})
    list(REMOVE_ITEM layer_sources ${folder}/${excluded})
  endforeach()
  add_library(${target} STATIC ${layer_sources})
  stagora_autogen_follows(${target} "${layer_sources}")

  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  endif()
  # Classes hold their generated forms by value, so users of their headers
  # need the generated ui_*.h as well.
  target_include_directories(${target} PUBLIC ${root}
    ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  target_link_libraries(${target} PUBLIC ${LAYER_PUBLIC} PRIVATE ${LAYER_PRIVATE})
endfunction()

# stagora_autogen_follows(TARGET SOURCES)
#
# Makes Qt's moc/uic scan of TARGET run again when a source joins or leaves
# its globbed list. Ninja's scan step depends on the headers it scanned, not
# on the list of sources, so a new header with Q_OBJECT would get no moc
# file. CMake runs again when a globbed folder changed; then the list is
# compared with the one kept from the last run, and where it differs the
# scan's stamp is removed, so that this target's scan, and only its, runs.
# A build with nothing changed still does nothing.
function(stagora_autogen_follows target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${sources}\n")
  set(kept "")
  if(EXISTS ${list_file})
    file(READ ${list_file} kept)
  endif()
  if(NOT kept STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
