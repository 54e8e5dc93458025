# mergeforge-content: the designers' tool for the stat sheets, the sheet override and the layouts.
file(GLOB _content_tool_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/content_tool/*.cpp")
add_executable(mergeforge-content ${_content_tool_sources})
# The campaign plays the whole game scene headless.
target_link_libraries(mergeforge-content PRIVATE content persistence scene CLI11::CLI11)
