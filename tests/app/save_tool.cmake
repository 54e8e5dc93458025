# Runs the real mergeforge-save executable against temporary data folders.
file(GLOB _save_tool_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/save_tool/*.cpp")
add_executable(save_tool_tests ${_save_tool_test_sources})
target_link_libraries(save_tool_tests PRIVATE persistence GTest::gtest GTest::gtest_main)
target_compile_definitions(save_tool_tests PRIVATE
  MF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MF_BINARY_DIR="${PROJECT_BINARY_DIR}"
  MF_SAVE_TOOL="$<TARGET_FILE:mergeforge-save>")
add_dependencies(save_tool_tests mergeforge-save)
gtest_discover_tests(save_tool_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
