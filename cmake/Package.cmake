# The Debian package of a native build, made by CPack's DEB generator from the
# install rules (Install.cmake) in Debian's games layout: the programs in
# /usr/games, everything else under /usr/share.
#
#   cpack --config BUILD/CPackConfig.cmake -B OUT    (scripts/release.sh)
#
# Included from Install.cmake, which also fills the metainfo, the changelog and
# the copyright file with the values below.

# Where the project lives and who answers for it. The project has no public
# address yet: set these when it has one (the metainfo's screenshots are
# looked for under DZ_HOMEPAGE, as screens/slotN.png, from docs/screens).
set(DZ_HOMEPAGE "https://dozeze.example/" CACHE STRING "The project's home page, ending in /")
set(DZ_MAINTAINER "The Do Zeze developers <developers@dozeze.example>"
    CACHE STRING "The package's maintainer: name <address>")
# The AppStream component's id, the home page's domain reversed.
set(DZ_APPSTREAM_ID "example.dozeze.dozeze")

# DZ_RELEASE_DATE (YYYY-MM-DD, beside the project's version) as a changelog's
# date: "Mon, 14 Dec 2026 12:00:00 +0000".
function(dz_rfc2822_date iso out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${iso}")
  if(NOT matched)
    message(FATAL_ERROR "DZ_RELEASE_DATE ${iso} is not YYYY-MM-DD")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  # Sakamoto's weekday, 0 for Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${weekday} day_name)
  list(GET months ${index} month_name)
  set(${out} "${day_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# The package holds the install rules' components for Debian's layout; a
# plain `cmake --install` takes the others (programs in bin/, the manual page
# uncompressed).
set(DZ_DEB_COMPONENTS games data debian)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dozeze)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Do Zeze developers")
set(CPACK_PACKAGE_CONTACT "${DZ_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audiovisual demo on an emulated 640x240 handheld")
set(CPACK_PACKAGE_DESCRIPTION
    "Do Zeze is a full-screen audiovisual demo for the 640x240 handheld computers\n"
    "of the late 1990s, rebuilt with the emulated handheld it runs on: a sprite\n"
    "scene, a magnifying lens, a turning solid, a textured planet, a fire with\n"
    "burning messages and a cloud of balls, to tracker music from its own module\n"
    "player. It runs in a window or headless, and records itself to video.\n"
    "dozeze-tool runs the demo's codecs on files.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS)
foreach(component ${DZ_DEB_COMPONENTS})
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${PROJECT_BINARY_DIR} ${PROJECT_NAME} ${component} /)
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DZ_HOMEPAGE}")
# The libraries the programs link, as dpkg-shlibdeps finds them; ffmpeg is
# what --record runs to encode, wanted but not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
include(CPack)
