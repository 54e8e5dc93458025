# One static library per layer folder, made of every source file below it. Headers are included by
# their path from the project root ("engine/core/scene.h"), so one include directory serves all layers.
# Sources in a folder named web/ are the browser's own and built only for it; DESKTOP_ONLY names
# the sources (relative to the layer's folder) that those replace there.
function(mf_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPS;DESKTOP_ONLY")
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(EMSCRIPTEN)
    foreach(_file IN LISTS ARG_DESKTOP_ONLY)
      list(REMOVE_ITEM _sources "${CMAKE_CURRENT_SOURCE_DIR}/${_file}")
    endforeach()
  else()
    list(FILTER _sources EXCLUDE REGEX "/web/[^/]*\\.cpp$")
  endif()
  if(_sources)
    add_library(${name} STATIC ${_sources})
    set(_scope PUBLIC)
  else()
    # A layer still made only of headers.
    add_library(${name} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_include_directories(${name} ${_scope} "${PROJECT_SOURCE_DIR}" "${MF_GENERATED_DIR}")
  target_link_libraries(${name} ${_scope} ${ARG_DEPS})
endfunction()

# One GoogleTest executable per test folder, every case registered with CTest.
function(mf_add_test_folder name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPS")
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MF_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# A GoogleTest executable that runs one of our executables as a process: the sources in FOLDER,
# the executable's path compiled in as the macro named by EXE_MACRO, and built after it.
function(mf_add_process_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FOLDER;EXE;EXE_MACRO;ENVIRONMENT" "DEPS")
  file(GLOB _sources CONFIGURE_DEPENDS "${ARG_FOLDER}/*.cpp")
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MF_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ${ARG_EXE_MACRO}="$<TARGET_FILE:${ARG_EXE}>")
  add_dependencies(${name} ${ARG_EXE})
  set(_properties TIMEOUT 120)
  if(ARG_ENVIRONMENT)
    list(APPEND _properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_properties})
endfunction()
