# The package's copyright file (Debian's machine-readable form, made from LICENSE, so the licence
# is written once) and its changelog, dated by the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" _license_lines)
# The licence text is what follows the "Copyright (c)" line; the title above it ("MIT License")
# names the licence, which DEP-5 calls Expat.
set(_holder "")
set(_license_text "")
foreach(_line IN LISTS _license_lines)
  if(_holder STREQUAL "")
    if(_line MATCHES "^Copyright \\(c\\) (.+)$")
      set(_holder "${CMAKE_MATCH_1}")
    endif()
  elseif(_line STREQUAL "")
    if(NOT _license_text STREQUAL "")
      string(APPEND _license_text " .\n")
    endif()
  else()
    string(APPEND _license_text " ${_line}\n")
  endif()
endforeach()
if(_holder STREQUAL "")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEARS HOLDER\" line")
endif()
file(WRITE "${MF_PACKAGING_DIR}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: MergeForge\n"
     "Upstream-Contact: ${MF_MAINTAINER}\n"
     "Source: ${MF_HOMEPAGE}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${_holder}\n"
     "License: Expat\n"
     "${_license_text}")

file(WRITE "${MF_PACKAGING_DIR}/changelog.Debian"
     "mergeforge (${MF_DEBIAN_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * Release ${PROJECT_VERSION}.\n"
     "\n"
     " -- ${MF_MAINTAINER}  ${MF_CHANGELOG_DATE}\n")
# -n: no name or time stamp inside the gzip, so equal input packs to equal bytes.
add_custom_command(
  OUTPUT "${MF_PACKAGING_DIR}/changelog.Debian.gz"
  COMMAND gzip -9nf -k "${MF_PACKAGING_DIR}/changelog.Debian"
  DEPENDS "${MF_PACKAGING_DIR}/changelog.Debian"
  COMMENT "Packing the Debian changelog")
add_custom_target(debian_docs ALL DEPENDS "${MF_PACKAGING_DIR}/changelog.Debian.gz")
