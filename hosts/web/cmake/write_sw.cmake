# Writes the site's service worker: the list of the site's files and a
# version that changes whenever any of them does; the same version goes into
# snapshot.js (the first screen it paints is of this build only).
#   cmake -DTEMPLATE=hosts/web/site/sw.js -DSNAPSHOT=hosts/web/site/snapshot.js -DSITE_DIR=build/web/site -P write_sw.cmake
file(GLOB_RECURSE files RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(REMOVE_ITEM files "sw.js")
# The compressed copies are the same files to the browser, which never asks for them by name.
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
set(sums "")
set(list "")
foreach(f ${files})
  # The stamped copy of snapshot.js is made below: its source counts instead.
  if(f STREQUAL "snapshot.js")
    file(SHA256 "${SNAPSHOT}" sum)
  else()
    file(SHA256 "${SITE_DIR}/${f}" sum)
  endif()
  string(APPEND sums "${f} ${sum}\n")
  if(list)
    string(APPEND list ",\n  ")
  endif()
  string(APPEND list "\"${f}\"")
endforeach()
file(READ "${TEMPLATE}" sw)
string(APPEND sums "${sw}")
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 16 version)
string(REPLACE "/*@VERSION*/ 'dev'" "'${version}'" sw "${sw}")
string(REPLACE "/*@FILES*/ []" "[\n  ${list}\n]" sw "${sw}")
file(WRITE "${SITE_DIR}/sw.js" "${sw}")
file(READ "${SNAPSHOT}" snapshot)
string(REPLACE "/*@VERSION*/ 'dev'" "'${version}'" snapshot "${snapshot}")
file(WRITE "${SITE_DIR}/snapshot.js" "${snapshot}")
