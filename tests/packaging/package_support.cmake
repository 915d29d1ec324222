# SPDX-License-Identifier: GPL-3.0-or-later
# What the packaging tests share: failing with a message, and making a
# package with cpack into WORK/package, WORK made afresh.

function(fail)
  message(FATAL_ERROR ${ARGN})
endfunction()

# Makes the package of cpack's GENERATOR; NAME (a glob) must match exactly one
# file, whose path goes into OUT.
function(make_package generator name out)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  execute_process(COMMAND "${CPACK}" -G ${generator} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}/package"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(GLOB made "${WORK}/package/${name}")
  list(LENGTH made count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    fail("cpack -G ${generator} did not make ${name}:\n${log}")
  endif()
  set(${out} "${made}" PARENT_SCOPE)
endfunction()
