# The desktop build's own checks run as processes: the portrait studio against the shipped
# portraits, the golden pictures, and the installed game.
mf_add_process_tests(desktop_process_tests FOLDER "${CMAKE_CURRENT_LIST_DIR}/desktop"
                     EXE mergeforge EXE_MACRO MERGEFORGE_EXE DEPS scene portrait_cropper
                     ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
target_sources(desktop_process_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/mergeforge/game_process.cpp")
target_include_directories(desktop_process_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/mergeforge")

# The installed game, staged into the build folder; needs everything installed to be built.
add_test(NAME install_staged_game
         COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/install_test.sh" "${PROJECT_BINARY_DIR}"
                 "${CMAKE_CURRENT_BINARY_DIR}/install-staging")
set_tests_properties(install_staged_game PROPERTIES TIMEOUT 120)

# The window's class and icon, read back from a real X server.
add_test(NAME window_identity
         COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/window_identity_test.sh" "$<TARGET_FILE:mergeforge>"
                 "${PROJECT_SOURCE_DIR}/packaging/org.mergeforge.MergeForge.desktop"
                 "${CMAKE_CURRENT_BINARY_DIR}/window-identity")
set_tests_properties(window_identity PROPERTIES TIMEOUT 120)

# The .deb as lintian sees it; needs everything installed to be built, like the staged install.
add_test(NAME package_lintian
         COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/lintian_test.sh" "${PROJECT_BINARY_DIR}"
                 "${CMAKE_CURRENT_BINARY_DIR}/lintian-package")
set_tests_properties(package_lintian PROPERTIES TIMEOUT 180)
