# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made as the README says and checked as a distribution
# would:
#   cmake -DCPACK=... -DBUILD_DIR=... -DWORK=... -DGOLDEN=... -DVERSION=...
#         -DWINDOW=ON|OFF -DMAN_PAGES=ON|OFF -DLINTIAN=... -P deb_test.cmake
# makes modalsynth_<version>_<arch>.deb with cpack, checks its fields and
# contents, sweeps from its unpacked tree with an empty home folder, and has
# lintian report no error and no tag but the accepted ones.

include("${CMAKE_CURRENT_LIST_DIR}/package_support.cmake")

make_package(DEB "modalsynth_${VERSION}_*.deb" packages)

# Fields: the dependencies come from the programs' libraries.
execute_process(COMMAND dpkg-deb --field "${packages}" Package Version Depends OUTPUT_VARIABLE fields)
set(needed "Package: modalsynth" "Version: ${VERSION}" "libc6" "libstdc\\+\\+6")
if(WINDOW)
  list(APPEND needed "libqt6widgets6" "libqt6charts6" "qt6-qpa-plugins")
endif()
foreach(pattern ${needed})
  if(NOT fields MATCHES "${pattern}")
    fail("the package's fields lack ${pattern}:\n${fields}")
  endif()
endforeach()

# Contents: everything under /usr, nothing beside the programs.
execute_process(COMMAND dpkg-deb --contents "${packages}" OUTPUT_VARIABLE contents)
set(expected usr/bin/modalsynth-cli usr/share/modalsynth/examples/modalsynth.txt
    usr/share/modalsynth/examples/servo.txt usr/share/doc/modalsynth/copyright usr/share/doc/modalsynth/changelog.gz)
if(WINDOW)
  list(APPEND expected usr/bin/modalsynth usr/share/applications/modalsynth.desktop
       usr/share/metainfo/org.modalsynth.modalsynth.metainfo.xml usr/share/icons/hicolor/scalable/apps/modalsynth.svg)
endif()
if(MAN_PAGES)
  list(APPEND expected usr/share/man/man1/modalsynth-cli.1.gz)
endif()
foreach(file ${expected})
  string(FIND "${contents}" " ./${file}\n" at)
  if(at EQUAL -1)
    fail("the package lacks /${file}:\n${contents}")
  endif()
endforeach()
string(REGEX MATCHALL " \\./[^\n]*" paths "${contents}")
foreach(path ${paths})
  if(NOT path MATCHES "^ \\./usr/" OR path MATCHES "modalsynth\\.txt$" AND NOT path MATCHES "/examples/"
     OR path MATCHES "/LICENSE$")
    fail("the package should not hold${path}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK}/root" "${WORK}/home")
execute_process(COMMAND dpkg-deb --extract "${packages}" "${WORK}/root" RESULT_VARIABLE status)
file(READ "${WORK}/root/usr/share/doc/modalsynth/copyright" copyright)
if(NOT status EQUAL 0 OR NOT copyright MATCHES "License: GPL-3.0-or-later\n")
  fail("the package's copyright file names no licence:\n${copyright}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_CONFIG_HOME HOME=${WORK}/home LC_ALL=C.UTF-8
                        "${WORK}/root/usr/bin/modalsynth-cli" sweep
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
file(READ "${GOLDEN}" golden)
if(NOT status EQUAL 0 OR NOT report STREQUAL golden OR NOT errors MATCHES "^modalsynth-cli: created ")
  fail("the packaged tool's first sweep (status ${status}):\n${report}\n${errors}")
endif()

# Lintian, down to its informational and pedantic tags: no error, and no tag
# but these, each for its reason:
#   package-contains-documentation-outside-usr-share-doc: the examples are
#     the programs' data (each user's parameter file is made from the first),
#     not documentation.
# The programs are built with the distribution's hardening and stripped of
# the sections Debian strips (no hardening-no-*, no binary-has-unneeded-section).
set(accepted package-contains-documentation-outside-usr-share-doc)
# A build without the hardening (the sanitizers' build) is judged on the rest.
if(NOT HARDENED)
  list(APPEND accepted hardening-no-bindnow hardening-no-fortify-functions)
endif()
execute_process(COMMAND "${LINTIAN}" --fail-on error --display-info --pedantic "${packages}"
                RESULT_VARIABLE status OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict)
message(STATUS "lintian:\n${verdict}")
if(NOT status EQUAL 0 OR verdict MATCHES "(^|\n)E: ")
  fail("lintian finds errors in the package:\n${verdict}")
endif()
string(REPLACE "\n" ";" lines "${verdict}")
foreach(line ${lines})
  if(line MATCHES "^[EWIPX]: [^ ]+: ([^ ]+)")
    list(FIND accepted "${CMAKE_MATCH_1}" at)
    if(at EQUAL -1)
      fail("lintian reports ${CMAKE_MATCH_1}:\n${verdict}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
