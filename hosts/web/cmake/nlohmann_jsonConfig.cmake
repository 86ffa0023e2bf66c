# nlohmann-json for the WebAssembly build: the header-only library from the
# build machine, exposed through a folder that holds only its headers (adding
# /usr/include itself would mix the machine's C headers into the wasm build).
set(_fp_json_root "/usr/include/nlohmann")
if(NOT EXISTS "${_fp_json_root}/json.hpp")
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE "nlohmann-json headers not found in ${_fp_json_root} (install nlohmann-json3-dev)")
  return()
endif()
set(_fp_json_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${_fp_json_include}")
if(NOT EXISTS "${_fp_json_include}/nlohmann")
  file(CREATE_LINK "${_fp_json_root}" "${_fp_json_include}/nlohmann" SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_fp_json_include}")
endif()
set(nlohmann_json_FOUND TRUE)
