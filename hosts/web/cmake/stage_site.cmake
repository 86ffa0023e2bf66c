# Stages the web host's site: the page's files, its extra stylesheets, the pictures and sounds as
# plain files for the page, and the rest of the data folder (what the C++
# loaders read) for the wasm file system.
file(REMOVE_RECURSE "${FS_DIR}" "${SITE_DIR}/data" "${SITE_DIR}/styles")
file(MAKE_DIRECTORY "${FS_DIR}" "${SITE_DIR}/data")

file(GLOB_RECURSE files RELATIVE "${DATA_DIR}" "${DATA_DIR}/*")
foreach(f ${files})
  get_filename_component(dir "${f}" DIRECTORY)
  if(f MATCHES "^(pictures|sounds)/")
    file(COPY "${DATA_DIR}/${f}" DESTINATION "${SITE_DIR}/data/${dir}")
  endif()
  if(NOT f MATCHES "^(pictures|sounds)/" OR f MATCHES "\\.json$")
    file(COPY "${DATA_DIR}/${f}" DESTINATION "${FS_DIR}/${dir}")
  endif()
endforeach()

file(GLOB page "${PAGE_DIR}/*")
file(COPY ${page} DESTINATION "${SITE_DIR}")
if(EXISTS "${STYLES_DIR}")
  file(COPY "${STYLES_DIR}/" DESTINATION "${SITE_DIR}/styles")
endif()
