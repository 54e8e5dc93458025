# Sanitizer and fuzzing builds. MF_SANITIZE is a -fsanitize list ("address,undefined", "thread")
# applied to every target; MF_BUILD_FUZZ adds libFuzzer's coverage to every library and builds the
# targets in fuzz/ (clang only). scripts/test-sanitizers and scripts/fuzz configure these.
set(MF_SANITIZE "" CACHE STRING "Sanitizers for every target, as a -fsanitize list")
option(MF_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (clang)" OFF)

if(MF_SANITIZE)
  # A finding stops the test that made it, so CTest reports it as a failure.
  add_compile_options(-fsanitize=${MF_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${MF_SANITIZE})
endif()
if(MF_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (MF_SANITIZE MATCHES "undefined" OR MF_BUILD_FUZZ))
  # clang 14's "function" check writes a signature word before each function as a difference of
  # two addresses; the resume and destroy parts it splits out of our coroutines live in another
  # section, which the assembler cannot express ("Cannot represent a difference across
  # sections"). The check only guards calls through mistyped function pointers.
  add_compile_options(-fno-sanitize=function)
endif()
