# Stages the web host's site: the page's files, its extra stylesheets, the pictures and sounds as
# plain files for the page, and the data folder's JSON files (what the C++
# loaders read) for the wasm file system, without their indentation and
# without the top-level keys that begin with "_" (a file's notes for people,
# "_comment" and "_note", which no loader reads): the package is smaller and
# quicker to read.
file(REMOVE_RECURSE "${FS_DIR}" "${SITE_DIR}/data" "${SITE_DIR}/styles")
file(MAKE_DIRECTORY "${FS_DIR}" "${SITE_DIR}/data")

file(GLOB_RECURSE files RELATIVE "${DATA_DIR}" "${DATA_DIR}/*")
foreach(f ${files})
  get_filename_component(dir "${f}" DIRECTORY)
  if(f MATCHES "^(pictures|sounds)/")
    file(COPY "${DATA_DIR}/${f}" DESTINATION "${SITE_DIR}/data/${dir}")
  endif()
  if(f MATCHES "\\.json$")
    file(COPY "${DATA_DIR}/${f}" DESTINATION "${FS_DIR}/${dir}")
  endif()
endforeach()

find_program(PYTHON3 python3 REQUIRED)
execute_process(
  COMMAND "${PYTHON3}" -c
          "import json, pathlib, sys\nfor p in pathlib.Path(sys.argv[1]).rglob('*.json'):\n    d = json.loads(p.read_text('utf-8'))\n    if isinstance(d, dict): d = {k: v for k, v in d.items() if not k.startswith('_')}\n    p.write_text(json.dumps(d, ensure_ascii=False, separators=(',', ':')), 'utf-8')"
          "${FS_DIR}"
  RESULT_VARIABLE minified)
if(NOT minified EQUAL 0)
  message(FATAL_ERROR "the data files could not be minified")
endif()

file(GLOB page "${PAGE_DIR}/*")
file(COPY ${page} DESTINATION "${SITE_DIR}")
if(EXISTS "${STYLES_DIR}")
  file(COPY "${STYLES_DIR}/" DESTINATION "${SITE_DIR}/styles")
endif()
