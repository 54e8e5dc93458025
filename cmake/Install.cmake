# Installing the game: the game in games/ (Debian keeps games in /usr/games) and the tools in bin/,
# the assets and the synthesized clips in share/mergeforge/, the desktop entry, the icons (drawn by
# mergeforge_icon while building), the AppStream metainfo with its screenshots, a manual page for
# each program, the licence and the changelog; and a .deb made by CPack (`cpack -G DEB` in the
# build folder).
include(GNUInstallDirs)

# One level under the prefix, like bin/: the installed programs find share/mergeforge as
# ../share/mergeforge from their own folder.
set(MF_INSTALL_GAMESDIR "games" CACHE STRING "Folder of the game under the prefix (bin for ~/.local)")
if(MF_INSTALL_GAMESDIR MATCHES "/")
  message(FATAL_ERROR "MF_INSTALL_GAMESDIR must be one folder under the prefix, not ${MF_INSTALL_GAMESDIR}")
endif()
set(MF_INSTALLED_DATA_DIR "${CMAKE_INSTALL_DATADIR}/mergeforge")
set(MF_INSTALLED_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/mergeforge")
# Both relative to the executable's prefix, so an installed tree can be moved or staged.
target_compile_definitions(content PRIVATE MF_INSTALLED_DATA_DIR="${MF_INSTALLED_DATA_DIR}")
target_compile_definitions(engine PRIVATE MF_INSTALLED_DATA_DIR="${MF_INSTALLED_DATA_DIR}")

# The date of this build (SOURCE_DATE_EPOCH, when set, makes it repeatable): the release date of
# the metainfo and of the changelog.
string(TIMESTAMP MF_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP MF_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(MF_DEBIAN_VERSION "${PROJECT_VERSION}-${MF_DEBIAN_REVISION}")
set(MF_PACKAGING_DIR "${PROJECT_BINARY_DIR}/packaging")

# The icons at the usual hicolor sizes.
add_executable(mergeforge_icon "${PROJECT_SOURCE_DIR}/tools/icon/main.cpp")
target_link_libraries(mergeforge_icon PRIVATE engine)
set(MF_ICON_DIR "${PROJECT_BINARY_DIR}/icons")
add_custom_command(
  OUTPUT "${MF_ICON_DIR}/icons.stamp"
  COMMAND mergeforge_icon "${MF_ICON_DIR}" "${MF_APP_ID}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${MF_ICON_DIR}/icons.stamp"
  DEPENDS mergeforge_icon
  COMMENT "Drawing the application icons into ${MF_ICON_DIR}")
add_custom_target(app_icons ALL DEPENDS "${MF_ICON_DIR}/icons.stamp")
# The window shows the same icon, installed or from this build.
set_property(SOURCE "${PROJECT_SOURCE_DIR}/engine/platform/window_icon.cpp" TARGET_DIRECTORY engine
             APPEND PROPERTY
             COMPILE_DEFINITIONS MF_BUILT_ICON_DIR="${MF_ICON_DIR}/hicolor"
             MF_INSTALLED_ICON_DIR="${CMAKE_INSTALL_DATADIR}/icons/hicolor")
add_dependencies(mergeforge app_icons)
if(TARGET engine_tests)
  add_dependencies(engine_tests app_icons)
endif()

configure_file("${PROJECT_SOURCE_DIR}/packaging/${MF_APP_ID}.metainfo.xml.in"
               "${MF_PACKAGING_DIR}/${MF_APP_ID}.metainfo.xml" @ONLY)
include(cmake/DebianDocs.cmake)
include(cmake/ManPages.cmake)

# Folders as Debian wants them whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS mergeforge RUNTIME DESTINATION ${MF_INSTALL_GAMESDIR})
install(TARGETS mergeforge-save mergeforge-content RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${MF_INSTALLED_DATA_DIR}"
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY "${PROJECT_BINARY_DIR}/audio/" DESTINATION "${MF_INSTALLED_DATA_DIR}/audio"
        FILES_MATCHING PATTERN "*.${MF_AUDIO_FORMAT}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/tests/app/desktop/golden/"
        DESTINATION "${MF_INSTALLED_DATA_DIR}/screenshots" FILES_MATCHING PATTERN "*.png")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/${MF_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${MF_PACKAGING_DIR}/${MF_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${MF_ICON_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons"
        FILES_MATCHING PATTERN "*.png")
install(FILES "${MF_PACKAGING_DIR}/copyright" "${MF_PACKAGING_DIR}/changelog.Debian.gz"
        DESTINATION "${MF_INSTALLED_DOC_DIR}")
if(TARGET man_pages)
  install(FILES "${MF_MAN_DIR}/mergeforge.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  install(FILES "${MF_MAN_DIR}/mergeforge-save.1.gz" "${MF_MAN_DIR}/mergeforge-content.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

set(CPACK_PACKAGE_NAME "mergeforge")
set(CPACK_PACKAGE_VENDOR "${MF_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${MF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge heroes on the board and send them into battle")
# Debian's lines are at most 80 columns, with the one space CPack puts in front.
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player 3D merge-and-battle game for a portrait screen. Buy melee\n"
    "and ranged heroes with coins, arrange them on your half of the board and drop\n"
    "a hero onto an equal one to merge the two into a hero of the next level. Then\n"
    "press fight: every unit seeks the nearest opponent, strikes, gathers fury and\n"
    "casts its skill. Winning pays coins and opens the next level.\n"
    "\n"
    "The package also holds mergeforge-save, which shows, exports, imports and\n"
    "resets the saved profile, and mergeforge-content, the designers' tool for the\n"
    "stat sheets and the levels.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MF_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MF_HOMEPAGE}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "mergeforge")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${MF_DEBIAN_REVISION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the executables link come from dpkg-shlibdeps. The rest are opened at run time, so
# no link shows them: SDL opens libEGL (glvnd) for its GL context, which needs Mesa's EGL vendor
# and its drivers (llvmpipe where no GPU is), the internet time's https needs the certificate
# store, the sound opens SDL2_mixer, the pictures SDL2_image and the text SDL2_ttf
# (engine/platform/shared_library.h), and the text needs the DejaVu font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS libegl1 libegl-mesa0 libgl1-mesa-dri
       ca-certificates libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
include(CPack)
