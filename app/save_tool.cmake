# mergeforge-save: shows, exports, imports and resets the player profile of a data folder.
file(GLOB _save_tool_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/save_tool/*.cpp")
add_executable(mergeforge-save ${_save_tool_sources})
target_link_libraries(mergeforge-save PRIVATE persistence content CLI11::CLI11)
