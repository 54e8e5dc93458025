# The web build's libraries, under the names the desktop finds them by. They come from the cache
# scripts/web/build-deps fills (MF_WEB_PREFIX); the header-only ones from the headers Debian
# installed, linked into that prefix's include folder so no host system header is ever searched.
if(NOT MF_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DMF_WEB_PREFIX=<the libraries built by scripts/web/build-deps>")
endif()
set(_inc "${MF_WEB_PREFIX}/include")
set(_lib "${MF_WEB_PREFIX}/lib")

function(_mf_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FILES;DEFINES;LINK")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(_files "")
  foreach(_f IN LISTS ARG_FILES)
    if(NOT EXISTS "${_lib}/${_f}")
      message(FATAL_ERROR "web build: ${_lib}/${_f} is missing; run scripts/web/build-deps")
    endif()
    list(APPEND _files "${_lib}/${_f}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_inc};${_inc}/SDL2"
    INTERFACE_LINK_LIBRARIES "${_files};${ARG_LINK}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

_mf_web_library(SDL2::SDL2 FILES libSDL2.a)
_mf_web_library(SDL2_image::SDL2_image FILES libSDL2_image.a LINK SDL2::SDL2)
_mf_web_library(SDL2_mixer::SDL2_mixer FILES libSDL2_mixer.a LINK SDL2::SDL2)
_mf_web_library(SDL2_ttf::SDL2_ttf FILES libSDL2_ttf.a libfreetype.a LINK SDL2::SDL2)
_mf_web_library(OpenSSL::Crypto FILES libcrypto.a)
_mf_web_library(SQLite::SQLite3 FILES libsqlite3.a)
# WebGL 2 is the browser's; its GLES 3 headers are emscripten's own.
_mf_web_library(PkgConfig::GLES)
_mf_web_library(Threads::Threads)
_mf_web_library(glm::glm)
_mf_web_library(nlohmann_json::nlohmann_json)
_mf_web_library(CLI11::CLI11)
_mf_web_library(spdlog::spdlog DEFINES FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

# Debian's emscripten has a C++ library without <coroutine>; cmake/web/include supplies it.
include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web/include")
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/include/mf_web_prelude.h")
# Where the packed page keeps what an install keeps under share/ (engine/platform/web/page).
add_compile_definitions(MF_INSTALLED_DATA_DIR="share/mergeforge")
# The game catches what a frame throws and goes on; emscripten leaves catching out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
