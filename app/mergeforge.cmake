# The game.
file(GLOB _mergeforge_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/mergeforge/*.cpp")
add_executable(mergeforge ${_mergeforge_sources})
target_link_libraries(mergeforge PRIVATE scene CLI11::CLI11)
