# SPDX-License-Identifier: GPL-3.0-or-later
# The portable bundle and an install, made and used as a user would:
#   cmake -DCPACK=... -DBUILD_DIR=... -DWORK=... -DGOLDEN=... -DVERSION=...
#         -DWINDOW=ON|OFF -DMAN_PAGES=ON|OFF -P bundle_test.cmake
# makes modalsynth-<version>-Linux.tar.gz with cpack, unpacks it into WORK,
# checks its contents, and sweeps from there as a new user would: no
# parameter file beside the programs, so the first sweep makes the user's
# own from the shipped example, with the decimal separator in force. Then
# the same for `cmake --install` into a folder of WORK.

include("${CMAKE_CURRENT_LIST_DIR}/package_support.cmake")

make_package(TGZ "modalsynth-${VERSION}-Linux.tar.gz" archive)
file(MAKE_DIRECTORY "${WORK}/unpacked")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${archive}" WORKING_DIRECTORY "${WORK}/unpacked"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("cannot unpack ${archive}")
endif()
set(root "${WORK}/unpacked/modalsynth-${VERSION}-Linux")

set(expected bin/modalsynth-cli share/modalsynth/examples/modalsynth.txt share/modalsynth/examples/servo.txt
    share/doc/modalsynth/LICENSE)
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
  # A path stays whole: on one line of the page, which hyphenates no word.
  foreach(text "JSON OUTPUT" ".SH FILES" "Exit status" "modalsynth.txt" "\\-\\-json" "decimal separator"
          "values_not_read" "\n~/.config/modalsynth/modalsynth.txt when" "\n.nh\n")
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

# The first sweeps from a tree (the unpacked bundle, or an install), each with
# an empty home folder of its own: under a comma locale and under a point
# locale the sweep makes the per-user file with that separator, reads it at
# once and reports what the example gives. A file beside the programs, as an
# earlier install left it, is read instead and stays.
file(READ "${GOLDEN}" golden)
# A file beside the programs, every key given so that it reads without a word.
set(beside_file "[Data]\nx1=1\nx2=1\nx3=1\nf0=1\nKu=1\nKf=1\npart=1\nu0=1\n[L1P]\na2=1\na1=1\n[alfa]\nalfa1=1\nalfa2=2\nalfastep=1\n")

function(check_first_run root)
  if(EXISTS "${root}/bin/modalsynth.txt")
    fail("${root}/bin/modalsynth.txt: nothing goes beside the programs")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=ru_RU.UTF-8 "${root}/bin/modalsynth-cli" --params
                          "${root}/share/modalsynth/examples/servo.txt" -q --json - coefficients 2
                  OUTPUT_VARIABLE probe)
  set(locales "C.UTF-8;.")
  if(probe MATCHES "\"decimal_separator\": \",\"")
    list(APPEND locales "ru_RU.UTF-8;,")
  elseif(DEFINED ENV{MODALSYNTH_REQUIRE_TEST_LOCALE})
    fail("ru_RU.UTF-8 is not installed")
  else()
    message(STATUS "ru_RU.UTF-8 is not installed: the comma case is left out")
  endif()
  while(locales)
    list(POP_FRONT locales locale separator)
    set(home "${WORK}/home-${locale}")
    file(REMOVE_RECURSE "${home}")
    file(MAKE_DIRECTORY "${home}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_CONFIG_HOME HOME=${home} LC_ALL=${locale}
                            "${root}/bin/modalsynth-cli" sweep
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
    set(made "${home}/.config/modalsynth/modalsynth.txt")
    if(NOT status EQUAL 0 OR NOT report STREQUAL golden
       OR NOT errors STREQUAL "modalsynth-cli: created ${made} from the example\n")
      fail("${root} under ${locale} (status ${status}):\n${report}\n${errors}\nexpected:\n${golden}")
    endif()
    file(READ "${made}" text)
    string(FIND "${text}" "Ku=2${separator}78" at)
    if(at EQUAL -1)
      fail("${made} is not written with \"${separator}\":\n${text}")
    endif()
  endwhile()

  file(WRITE "${root}/bin/modalsynth.txt" "${beside_file}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env HOME=${WORK}/home-C.UTF-8 LC_ALL=C.UTF-8
                          "${root}/bin/modalsynth-cli" coefficients 2
                  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT report MATCHES "Ku=1.000" OR NOT errors STREQUAL "")
    fail("${root} with a file beside the programs (status ${status}):\n${report}\n${errors}")
  endif()
endfunction()

# Moved away from the build, the bundle finds its own example.
file(RENAME "${root}" "${WORK}/elsewhere")
check_first_run("${WORK}/elsewhere")
if(WINDOW)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          "${WORK}/elsewhere/bin/modalsynth" --version
                  RESULT_VARIABLE status OUTPUT_VARIABLE version)
  if(NOT status EQUAL 0 OR NOT version STREQUAL "modalsynth ${VERSION}\n")
    fail("the bundle's window says: ${version}")
  endif()
endif()

# An install into a prefix of its own; a reinstall keeps the file an earlier
# install left beside the programs.
set(prefix "${WORK}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  fail("cmake --install failed:\n${log}")
endif()
check_first_run("${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" OUTPUT_QUIET)
file(READ "${prefix}/bin/modalsynth.txt" kept)
if(NOT kept STREQUAL beside_file)
  fail("a reinstall changed ${prefix}/bin/modalsynth.txt")
endif()
file(REMOVE_RECURSE "${WORK}")
