# The header-only libraries come from Debian's /usr/include, which must not be
# on an emscripten include path as a whole: each gets a folder of its own here.
set(_web_include ${CMAKE_BINARY_DIR}/web-include)
foreach(_dir nlohmann CLI)
  file(MAKE_DIRECTORY ${_web_include}/${_dir})
  file(GLOB_RECURSE _headers RELATIVE /usr/include/${_dir} /usr/include/${_dir}/*)
  foreach(_h ${_headers})
    configure_file(/usr/include/${_dir}/${_h} ${_web_include}/${_dir}/${_h} COPYONLY)
  endforeach()
endforeach()
set(CLI11_INCLUDE_DIR ${_web_include} CACHE PATH "" FORCE)

# nlohmann_json's own package file would put /usr/include on the path.
set(_web_config ${CMAKE_BINARY_DIR}/web-config)
file(WRITE ${_web_config}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_web_include})\n"
  "endif()\n")
file(WRITE ${_web_config}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${_web_config} CACHE PATH "" FORCE)

# Everything the core throws must reach the programs' handlers.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
