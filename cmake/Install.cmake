# Installing the game: executables in bin/, the assets and the synthesized clips in
# share/mergeforge/, the desktop entry, the icons (drawn by mergeforge_icon while building) and the
# AppStream metainfo; and a .deb made by CPack (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(MF_APP_ID "org.mergeforge.MergeForge")
set(MF_INSTALLED_DATA_DIR "${CMAKE_INSTALL_DATADIR}/mergeforge")
# Both relative to the executable's prefix, so an installed tree can be moved or staged.
target_compile_definitions(content PRIVATE MF_INSTALLED_DATA_DIR="${MF_INSTALLED_DATA_DIR}")
target_compile_definitions(engine PRIVATE MF_INSTALLED_DATA_DIR="${MF_INSTALLED_DATA_DIR}")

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

configure_file("${PROJECT_SOURCE_DIR}/packaging/${MF_APP_ID}.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/packaging/${MF_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS mergeforge mergeforge-save mergeforge-content RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${MF_INSTALLED_DATA_DIR}"
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY "${PROJECT_BINARY_DIR}/audio/" DESTINATION "${MF_INSTALLED_DATA_DIR}/audio"
        FILES_MATCHING PATTERN "*.${MF_AUDIO_FORMAT}")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/${MF_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_BINARY_DIR}/packaging/${MF_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${MF_ICON_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons"
        FILES_MATCHING PATTERN "*.png")

set(CPACK_PACKAGE_NAME "mergeforge")
set(CPACK_PACKAGE_VENDOR "The MergeForge developers")
set(CPACK_PACKAGE_CONTACT "The MergeForge developers <mergeforge@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Merge heroes on the board and send them into battle")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "mergeforge")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The libraries come from what the executables link (dpkg-shlibdeps); the font and the GL driver
# are opened at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri | libgl1-amber-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
