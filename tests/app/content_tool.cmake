# The content tool driven as a process: its commands on the shipped assets and on scratch copies.
add_executable(content_tool_tests ${CMAKE_CURRENT_LIST_DIR}/content_tool/content_tool_test.cpp)
target_link_libraries(content_tool_tests PRIVATE content GTest::gtest GTest::gtest_main)
target_compile_definitions(content_tool_tests PRIVATE
  MF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MF_BINARY_DIR="${PROJECT_BINARY_DIR}"
  CONTENT_TOOL="$<TARGET_FILE:mergeforge-content>")
add_dependencies(content_tool_tests mergeforge-content)
gtest_discover_tests(content_tool_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
