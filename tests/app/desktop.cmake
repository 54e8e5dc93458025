# The desktop build's own checks run as processes: the portrait studio against the shipped
# portraits, the golden pictures, and the installed game.
mf_add_process_tests(desktop_process_tests FOLDER "${CMAKE_CURRENT_LIST_DIR}/desktop"
                     EXE mergeforge EXE_MACRO MERGEFORGE_EXE DEPS scene portrait_cropper
                     ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
target_sources(desktop_process_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/mergeforge/game_process.cpp")
target_include_directories(desktop_process_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/mergeforge")
