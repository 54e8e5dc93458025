# The portrait cropper: turns the portrait studio's captures into the shipped assets/portraits.
file(GLOB _portrait_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/portraits/*.cpp")
list(FILTER _portrait_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(portrait_cropper STATIC ${_portrait_sources})
target_link_libraries(portrait_cropper PUBLIC engine)

add_executable(mergeforge_portraits "${PROJECT_SOURCE_DIR}/tools/portraits/main.cpp")
target_link_libraries(mergeforge_portraits PRIVATE portrait_cropper)
