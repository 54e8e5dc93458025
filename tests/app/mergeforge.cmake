# The game run as a process: a headless smoke run, the command line, and a real offscreen picture.
set(_smoke_data "${CMAKE_CURRENT_BINARY_DIR}/mergeforge-smoke-data")
add_test(NAME mergeforge_headless_smoke
         COMMAND mergeforge --headless --frames 600 --data-dir "${_smoke_data}")
set_tests_properties(mergeforge_headless_smoke PROPERTIES TIMEOUT 120)

# The picture is taken through SDL's offscreen driver (EGL), so no display server is needed; the
# offline-earnings scenarios meet a real HTTP time server on loopback.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
mf_add_process_tests(mergeforge_process_tests FOLDER "${CMAKE_CURRENT_LIST_DIR}/mergeforge"
                     EXE mergeforge EXE_MACRO MERGEFORGE_EXE DEPS scene PkgConfig::HTTPLIB OpenSSL::SSL
                     ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
