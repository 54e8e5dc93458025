# A manual page for each installed program, made while building from the program's own --help
# (help2man), so the pages say what the programs say: section 6 for the game, 1 for the tools.
if(CMAKE_CROSSCOMPILING)
  # The programs cannot run here to print their help.
  message(STATUS "Manual pages: none when cross-compiling")
  return()
endif()
find_program(MF_HELP2MAN help2man)
if(NOT MF_HELP2MAN)
  message(FATAL_ERROR "help2man is needed for the manual pages: run scripts/setup")
endif()
set(MF_MAN_DIR "${PROJECT_BINARY_DIR}/man")
set(_pages "")
foreach(_entry mergeforge:6 mergeforge-save:1 mergeforge-content:1)
  string(REPLACE ":" ";" _entry "${_entry}")
  list(GET _entry 0 _program)
  list(GET _entry 1 _section)
  set(_page "${MF_MAN_DIR}/${_program}.${_section}.gz")
  add_custom_command(
    OUTPUT "${_page}"
    COMMAND "${CMAKE_COMMAND}" -DHELP2MAN=${MF_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${_program}>
            -DNAME=${_program} -DSECTION=${_section} -DVERSION=${PROJECT_VERSION}
            -DOUT_DIR=${MF_MAN_DIR} -P "${PROJECT_SOURCE_DIR}/cmake/man_page.cmake"
    DEPENDS ${_program} "${PROJECT_SOURCE_DIR}/cmake/man_page.cmake"
    COMMENT "Writing the manual page ${_program}(${_section})")
  list(APPEND _pages "${_page}")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_pages})
