# cmake -DHELP2MAN=… -DPROGRAM=… -DNAME=… -DSECTION=… -DVERSION=… -DOUT_DIR=… -P man_page.cmake
# Writes OUT_DIR/NAME.SECTION.gz from what PROGRAM --help prints. The program runs through a
# wrapper that calls it by its installed name and with a neutral home, so the page shows neither
# the build folder nor the home of whoever built it.
file(MAKE_DIRECTORY "${OUT_DIR}/bin")
set(_wrapper "${OUT_DIR}/bin/${NAME}")
file(WRITE "${_wrapper}"
     "#!/bin/bash\nunset XDG_DATA_HOME\n"
     # A sanitizer build's programs print their help too; what they leak at exit is its tests' job.
     "export ASAN_OPTIONS=\"\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0\"\n"
     "HOME='~' exec -a '${NAME}' '${PROGRAM}' \"$@\"\n")
file(CHMOD "${_wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)

execute_process(COMMAND "${_wrapper}" --help OUTPUT_VARIABLE _help RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${NAME} --help failed (${_rc})")
endif()
# The whatis line: the help's first line, less a leading "name:" and the closing full stop.
string(REGEX MATCH "^[^\n]*" _summary "${_help}")
if(_summary MATCHES "^[Uu]sage")
  set(_summary "")
endif()
string(REGEX REPLACE "^[^ :]+: *" "" _summary "${_summary}")
string(REGEX REPLACE "[. ]+$" "" _summary "${_summary}")
set(_name_option "")
if(_summary STREQUAL "")
  message(WARNING "${NAME} --help starts with no line that says what it is; "
                  "its manual page says only its name")
else()
  set(_name_option "--name=${_summary}")
endif()

set(_page "${OUT_DIR}/${NAME}.${SECTION}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=${SECTION} --version-string=${VERSION}
          ${_name_option} --source=MergeForge --output=${_page} "${_wrapper}"
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${NAME} (${_rc})")
endif()
# -n: no name or time stamp inside the gzip, so equal pages pack to equal bytes.
execute_process(COMMAND gzip -9nf "${_page}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${_page}")
endif()
