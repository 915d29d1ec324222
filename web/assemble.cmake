# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the page's files into WWW beside the module, with the shipped
# example and the icon, and writes the service worker's list of the files
# and its cache name, a digest of them all.
# cmake -DSOURCE=web -DEXAMPLE=examples/modalsynth.txt -DICON=icon.svg -DWWW=www -DFILES="a;b" -P assemble.cmake
set(digests "")
foreach(name ${FILES})
  if(NOT name STREQUAL "sw.js")
    configure_file(${SOURCE}/${name} ${WWW}/${name} COPYONLY)
  endif()
  file(SHA256 ${SOURCE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
configure_file(${EXAMPLE} ${WWW}/example.txt COPYONLY)
configure_file(${ICON} ${WWW}/icon.svg COPYONLY)
foreach(name modalsynth.js modalsynth.wasm example.txt icon.svg)
  if(EXISTS ${WWW}/${name})
    file(SHA256 ${WWW}/${name} digest)
    string(APPEND digests "${name} ${digest}\n")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
file(GLOB served RELATIVE ${WWW} ${WWW}/*)
# index.html is the folder's own page, "./".
list(REMOVE_ITEM served sw.js sw.js.new index.html)
list(SORT served)
list(JOIN served "\", \"" served)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@PAGE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@PAGE_FILES@" "${served}" worker "${worker}")
file(WRITE ${WWW}/sw.js.new "${worker}")
file(COPY_FILE ${WWW}/sw.js.new ${WWW}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${WWW}/sw.js.new)
