# SPDX-License-Identifier: GPL-3.0-or-later
# The portable bundle, made and used as a user would:
#   cmake -DCPACK=... -DBUILD_DIR=... -DWORK=... -DGOLDEN=... -DVERSION=...
#         -DWINDOW=ON|OFF -DMAN_PAGES=ON|OFF -P bundle_test.cmake
# makes modalsynth-<version>-Linux.tar.gz with cpack, unpacks it into WORK,
# checks its contents and sweeps with the programs' own modalsynth.txt.

function(fail)
  message(FATAL_ERROR ${ARGN})
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/unpacked")
execute_process(COMMAND "${CPACK}" -G TGZ --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}/package"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
set(archive "${WORK}/package/modalsynth-${VERSION}-Linux.tar.gz")
if(NOT status EQUAL 0 OR NOT EXISTS "${archive}")
  fail("cpack did not make ${archive}:\n${log}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${archive}" WORKING_DIRECTORY "${WORK}/unpacked"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("cannot unpack ${archive}")
endif()
set(root "${WORK}/unpacked/modalsynth-${VERSION}-Linux")

set(expected bin/modalsynth-cli bin/modalsynth.txt share/modalsynth/examples/servo.txt share/doc/modalsynth/LICENSE)
if(WINDOW)
  list(APPEND expected bin/modalsynth share/applications/modalsynth.desktop
       share/metainfo/org.modalsynth.modalsynth.metainfo.xml share/icons/hicolor/scalable/apps/modalsynth.svg)
endif()
if(MAN_PAGES)
  list(APPEND expected share/man/man1/modalsynth-cli.1.gz)
  if(WINDOW)
    list(APPEND expected share/man/man1/modalsynth.1.gz)
  endif()
endif()
foreach(file ${expected})
  if(NOT EXISTS "${root}/${file}")
    fail("the bundle lacks ${file}")
  endif()
endforeach()

# The manual pages say what the programs do: files, exit status, JSON.
if(MAN_PAGES)
  execute_process(COMMAND gzip -dc "${root}/share/man/man1/modalsynth-cli.1.gz" OUTPUT_VARIABLE page
                  RESULT_VARIABLE status)
  foreach(text "JSON OUTPUT" ".SH FILES" "Exit status" "modalsynth.txt" "\\-\\-json" "decimal separator")
    string(FIND "${page}" "${text}" at)
    if(NOT status EQUAL 0 OR at EQUAL -1)
      fail("modalsynth-cli(1) lacks \"${text}\"")
    endif()
  endforeach()
  # The window's page names its buttons in Cyrillic, whatever the locale the
  # page was made under.
  if(WINDOW)
    execute_process(COMMAND gzip -dc "${root}/share/man/man1/modalsynth.1.gz" OUTPUT_VARIABLE page
                    RESULT_VARIABLE status)
    foreach(text "\\fBПостроить график\\fR" "\\fBРассчитать параметры\\fR")
      string(FIND "${page}" "${text}" at)
      if(NOT status EQUAL 0 OR at EQUAL -1)
        fail("modalsynth(1) lacks \"${text}\":\n${page}")
      endif()
    endforeach()
  endif()
endif()

# Moved away from the build, the tool reads the file beside it.
file(RENAME "${root}" "${WORK}/elsewhere")
execute_process(COMMAND "${WORK}/elsewhere/bin/modalsynth-cli" sweep
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
file(READ "${GOLDEN}" golden)
if(NOT status EQUAL 0 OR NOT report STREQUAL golden OR NOT errors STREQUAL "")
  fail("the bundle's sweep (status ${status}):\n${report}\n${errors}\nexpected:\n${golden}")
endif()
if(WINDOW)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          "${WORK}/elsewhere/bin/modalsynth" --version
                  RESULT_VARIABLE status OUTPUT_VARIABLE version)
  if(NOT status EQUAL 0 OR NOT version STREQUAL "modalsynth ${VERSION}\n")
    fail("the bundle's window says: ${version}")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
