# The game as a web page: mergeforge.html, .js, .wasm and .data (the assets, the synthesized clips
# and the two fonts, packed) in MF_WEB_OUTPUT_DIR. The page's own code is engine/platform/web/page.
set(_page "${PROJECT_SOURCE_DIR}/engine/platform/web/page")
if(NOT MF_WEB_AUDIO_DIR OR NOT EXISTS "${MF_WEB_AUDIO_DIR}")
  message(FATAL_ERROR "the web build packs the synthesized clips: -DMF_WEB_AUDIO_DIR=<folder>")
endif()
if(NOT MF_WEB_OUTPUT_DIR)
  set(MF_WEB_OUTPUT_DIR "${PROJECT_BINARY_DIR}/page")
endif()
set(_font_dir "/usr/share/fonts/truetype/dejavu")
foreach(_font IN ITEMS DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${_font_dir}/${_font}")
    message(FATAL_ERROR "the web build packs ${_font_dir}/${_font}: install fonts-dejavu-core")
  endif()
  list(APPEND _packed "--preload-file=${_font_dir}/${_font}@${_font_dir}/${_font}")
endforeach()
# Where the page finds them, and the same-origin address its clock asks (the build settings).
_get(MF_WEB_TIME_SOURCE webTimeSource)
configure_file("${_page}/settings.js.in" "${PROJECT_BINARY_DIR}/page-settings.js" @ONLY)

file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/sdl-helpers.json" @ONLY CONTENT "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")
set_target_properties(mergeforge PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${MF_WEB_OUTPUT_DIR}")
target_link_options(mergeforge PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # Debian ships no HTML minifier for emscripten to call; the page is small as it is.
  -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  # SDL2's audio and timers call these helpers of emscripten's, which its own port would pull in
  # (named in a file: a "$" in the option would need escaping for CMake, ninja and the shell).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/sdl-helpers.json"
  # SHELL: keeps CMake from folding the repeated option words into one.
  "SHELL:--shell-file ${_page}/shell.html"
  "SHELL:--pre-js ${PROJECT_BINARY_DIR}/page-settings.js" "SHELL:--pre-js ${_page}/page.js"
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  "--preload-file=${MF_WEB_AUDIO_DIR}@/audio"
  "SHELL:--exclude-file *.md"
  ${_packed})
set_property(TARGET mergeforge APPEND PROPERTY LINK_DEPENDS
  "${_page}/shell.html" "${_page}/page.js" "${PROJECT_BINARY_DIR}/page-settings.js")

# The frame figure's page: a 20-against-20 fight timed frame by frame (bench/web, scripts/test-web).
add_executable(mergeforge_fight "${PROJECT_SOURCE_DIR}/bench/web/fight_frames.cpp")
target_link_libraries(mergeforge_fight PRIVATE scene)
set_target_properties(mergeforge_fight PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${MF_WEB_OUTPUT_DIR}")
get_target_property(_page_options mergeforge LINK_OPTIONS)
target_link_options(mergeforge_fight PRIVATE ${_page_options})
get_target_property(_page_depends mergeforge LINK_DEPENDS)
set_property(TARGET mergeforge_fight APPEND PROPERTY LINK_DEPENDS ${_page_depends})
