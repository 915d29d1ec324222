# SPDX-License-Identifier: GPL-3.0-or-later
# Holds the source tree to its layers. Run as
#   cmake -DSOURCE_DIR=src -P layers_test.cmake
#
# Only src/chartview/, src/gui/ and src/apps/ include Qt headers. A folder
# includes its own headers and those of the layers below it, lowest first:
#   arith, platform
#   params, report, chart
#   synthesis
#   session, chartview
#   cli, gui
#   apps
# Folders of one rank include nothing of each other: platform, beside arith,
# includes nothing of ours.
# The page's bindings in web/ include only what they bind.
cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(rank_arith 0)
set(rank_platform 0)
set(rank_params 1)
set(rank_report 1)
set(rank_chart 1)
set(rank_synthesis 2)
set(rank_session 3)
set(rank_chartview 3)
set(rank_cli 4)
set(rank_gui 4)
set(rank_apps 5)
set(qt_folders chartview gui apps)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(folder ${qt_folders})
  set(qt_in_${folder} 0)
endforeach()
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED rank_${folder})
    string(APPEND faults "\n  ${source}: a folder of no layer")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "[<\"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>\"]*)[>\"]")
      if(folder IN_LIST qt_folders)
        math(EXPR qt_in_${folder} "${qt_in_${folder}} + 1")
      else()
        string(APPEND faults "\n  ${source}: Qt header ${CMAKE_MATCH_1} outside src/chartview/, src/gui/, src/apps/")
      endif()
    endif()
    if(line MATCHES "\"([a-z_]+)/[^\"]+\"")
      set(target ${CMAKE_MATCH_1})
      if(NOT target STREQUAL folder)
        if(NOT DEFINED rank_${target})
          string(APPEND faults "\n  ${source}: includes from ${target}/, a folder of no layer")
        elseif(NOT rank_${target} LESS rank_${folder})
          string(APPEND faults "\n  ${source}: ${folder}/ includes from ${target}/, not a layer below it")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

# The page's bindings (web/*_binding.cpp, beside src/) bind the session, the
# chart and the report: they include only from session/, chart/, report/ and
# params/parameter_set.h, and no Qt.
file(GLOB bindings ${SOURCE_DIR}/../web/*_binding.cpp)
foreach(binding ${bindings})
  get_filename_component(name ${binding} NAME)
  file(STRINGS ${binding} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    if(NOT header MATCHES "^(session|chart|report)/[^/]+$" AND NOT header STREQUAL "params/parameter_set.h")
      string(APPEND faults "\n  web/${name}: includes ${header}, beyond session/, chart/, report/ and params/parameter_set.h")
    endif()
  endforeach()
  file(STRINGS ${binding} qt REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
  if(qt)
    string(APPEND faults "\n  web/${name}: a Qt header")
  endif()
endforeach()

# The pattern must still find the Qt headers of each folder that has them.
set(qt_count 0)
foreach(folder ${qt_folders})
  if(qt_in_${folder} EQUAL 0)
    string(APPEND faults "\n  no Qt header found in src/${folder}/: the check sees nothing")
  endif()
  math(EXPR qt_count "${qt_count} + ${qt_in_${folder}}")
endforeach()
if(faults)
  message(FATAL_ERROR "The source tree breaks its layers:${faults}")
endif()
message(STATUS "layers hold: ${qt_count} Qt includes, all in src/chartview/, src/gui/ and src/apps/")
