# The game run as a process: a headless smoke run, the command line, and a real offscreen picture.
set(_smoke_data "${CMAKE_CURRENT_BINARY_DIR}/mergeforge-smoke-data")
add_test(NAME mergeforge_headless_smoke
         COMMAND mergeforge --headless --frames 600 --data-dir "${_smoke_data}")
set_tests_properties(mergeforge_headless_smoke PROPERTIES TIMEOUT 120)

file(GLOB _process_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/mergeforge/*.cpp")
add_executable(mergeforge_process_tests ${_process_sources})
target_link_libraries(mergeforge_process_tests PRIVATE scene GTest::gtest GTest::gtest_main)
add_dependencies(mergeforge_process_tests mergeforge)
target_compile_definitions(mergeforge_process_tests PRIVATE
  MF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MF_BINARY_DIR="${PROJECT_BINARY_DIR}"
  MERGEFORGE_EXE="$<TARGET_FILE:mergeforge>")
# The picture is taken through SDL's offscreen driver (EGL), so no display server is needed.
gtest_discover_tests(mergeforge_process_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
