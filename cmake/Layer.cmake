# The layer order, read from the one map of it: the rows of the README's "Layout of the code"
# table, "| `folder/` | stands on | ...". A layer's library may list only the layers below it.
file(STRINGS "${PROJECT_SOURCE_DIR}/README.md" _mf_map_rows REGEX "^[|] `[a-z_]+/` [|]")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/README.md")
set(MF_LAYERS "")
foreach(_row IN LISTS _mf_map_rows)
  string(REGEX MATCH "^[|] `([a-z_]+)/` [|]([^|]*)[|]" _cells "${_row}")
  set(_layer "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "`[a-z_]+/`" _under "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "[`/]" "" _under "${_under}")
  list(APPEND MF_LAYERS "${_layer}")
  set(MF_STANDS_ON_${_layer} "${_under}")
endforeach()

# Every layer that `layer` may use: those it stands on and all below them, into `out`.
function(mf_layers_below layer out)
  set(_seen "")
  set(_pending ${MF_STANDS_ON_${layer}})
  while(_pending)
    list(POP_FRONT _pending _next)
    if(NOT _next IN_LIST _seen)
      list(APPEND _seen "${_next}")
      list(APPEND _pending ${MF_STANDS_ON_${_next}})
    endif()
  endwhile()
  set(${out} "${_seen}" PARENT_SCOPE)
endfunction()

# Fails the configure step when a layer lists a layer that is not below it, or is not on the map.
function(mf_check_layer_deps name)
  if(NOT name IN_LIST MF_LAYERS)
    message(FATAL_ERROR "Layer ${name} is not in README.md's \"Layout of the code\"; add its row")
  endif()
  mf_layers_below(${name} _below)
  foreach(_dep IN LISTS ARGN)
    if(_dep IN_LIST MF_LAYERS AND NOT _dep IN_LIST _below)
      message(FATAL_ERROR "Layer ${name} lists ${_dep}, which is not below it in README.md's "
                          "\"Layout of the code\": a lower layer raises an event instead of "
                          "calling up")
    endif()
  endforeach()
endfunction()

# One static library per layer folder, made of every source file below it. Headers are included by
# their path from the project root ("engine/core/scene.h"), so one include directory serves all layers.
# Sources in a folder named web/ are the browser's own and built only for it; DESKTOP_ONLY names
# the sources (relative to the layer's folder) that those replace there.
function(mf_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPS;DESKTOP_ONLY")
  mf_check_layer_deps(${name} ${ARG_DEPS})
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
