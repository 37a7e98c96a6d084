# Install rules for the release: the emulator and the tool (stripped), a
# desktop entry, the icon drawn from the program's own icon resource in every
# hicolor size, the AppStream metainfo, the manual page and the copyright.
#
#   cmake --install BUILD --prefix /usr/local
#
# The rules come in components: a plain install takes `programs` (in bin/),
# `data` and `manual`; the Debian package (Package.cmake) takes `games` (the
# programs in games/), `data` and `debian` (the manual page and the changelog
# compressed, as Debian wants them).
#
# Included from the top CMakeLists.txt. The rules are made at the end of the
# top folder, when every target they name exists.
include(GNUInstallDirs)

# The desktop icon's sizes. The art is 32 pixels: 64, 128 and 256 enlarge it
# by whole factors; 16 halves it, and 48 is it enlarged three times, then
# halved (dozeze-icon), the usual way to reach a size between two multiples.
set(DZ_ICON_SIZES 16 32 48 64 128 256)

function(dz_release_rules)
  if(NOT TARGET dozeze OR NOT TARGET dozeze-tool)
    return()
  endif()
  set(packaging ${PROJECT_SOURCE_DIR}/packaging)
  set(out ${PROJECT_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${out})

  # The icon in every size as a PNG, drawn from the icon compiled into the
  # program.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(DZ_ICON_PNG REQUIRED IMPORTED_TARGET libpng)
  add_executable(dozeze-icon ${packaging}/icon_png.cpp ${packaging}/icon_scale.cpp)
  target_link_libraries(dozeze-icon PRIVATE dz_resources PkgConfig::DZ_ICON_PNG)
  dz_warnings(dozeze-icon)
  set(generated)
  foreach(size ${DZ_ICON_SIZES})
    file(MAKE_DIRECTORY ${out}/icons/${size}x${size}/apps)
    set(icon_png ${out}/icons/${size}x${size}/apps/dozeze.png)
    add_custom_command(OUTPUT ${icon_png}
                       COMMAND dozeze-icon ${icon_png} ${size}
                       DEPENDS dozeze-icon
                       COMMENT "Drawing the desktop icon at ${size} pixels")
    list(APPEND generated ${icon_png})
  endforeach()

  # Files filled in from the project's version and the package's values.
  dz_rfc2822_date(${DZ_RELEASE_DATE} DZ_RELEASE_DATE_RFC2822)
  set(metainfo ${out}/${DZ_APPSTREAM_ID}.metainfo.xml)
  configure_file(${packaging}/dozeze.metainfo.xml.in ${metainfo} @ONLY)
  configure_file(${packaging}/changelog.in ${out}/changelog @ONLY)
  dz_copyright_file(${out}/copyright)
  dz_stamped_manual(${out}/dozeze.6)

  # Debian's compressed copies, and the tool's manual page: a link to the
  # one page that describes both programs.
  find_program(DZ_GZIP gzip REQUIRED)
  foreach(file dozeze.6 changelog)
    add_custom_command(OUTPUT ${out}/${file}.gz
                       COMMAND ${DZ_GZIP} -9nc ${out}/${file} > ${out}/${file}.gz
                       DEPENDS ${out}/${file})
    list(APPEND generated ${out}/${file}.gz)
  endforeach()
  file(MAKE_DIRECTORY ${out}/links)
  file(CREATE_LINK dozeze.6 ${out}/links/dozeze-tool.6 SYMBOLIC)
  file(CREATE_LINK dozeze.6.gz ${out}/links/dozeze-tool.6.gz SYMBOLIC)
  add_custom_target(dozeze-package-files ALL DEPENDS ${generated})

  # The programs are installed stripped, whatever the build type: their symbols
  # and debugging records stay in the build folder. This is what
  # `cmake --install --strip` asks for, made the default.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP ON)" ALL_COMPONENTS)
  install(TARGETS dozeze dozeze-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  install(TARGETS dozeze dozeze-tool RUNTIME DESTINATION games COMPONENT games EXCLUDE_FROM_ALL)

  set(mandir ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${out}/dozeze.6 ${out}/links/dozeze-tool.6 DESTINATION ${mandir} COMPONENT manual)
  install(FILES ${out}/dozeze.6.gz ${out}/links/dozeze-tool.6.gz DESTINATION ${mandir}
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian
          EXCLUDE_FROM_ALL)

  install(FILES ${packaging}/dozeze.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT data)
  install(DIRECTORY ${out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT data)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT data)
  install(FILES ${out}/copyright ${PROJECT_SOURCE_DIR}/docs/USAGE.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT data)

  if(DZ_TESTS AND NOT DZ_TEST_AREAS)
    # Installs the build into a scratch prefix and checks what landed there.
    dz_add_test(install_test SOURCES ${packaging}/install_test.cpp LABELS packaging)
    target_compile_definitions(install_test PRIVATE CMAKE_COMMAND="${CMAKE_COMMAND}"
                                                    BUILD_DIR="${PROJECT_BINARY_DIR}"
                                                    DZ_VERSION="${PROJECT_VERSION}")
    add_dependencies(install_test dozeze dozeze-tool dozeze-package-files)
  endif()
endfunction()

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE, where the licence is written once.
function(dz_copyright_file path)
  set(license ${PROJECT_SOURCE_DIR}/LICENSE)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license})
  file(READ ${license} text)
  if(NOT text MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no copyright line followed by the licence")
  endif()
  set(DZ_COPYRIGHT "${CMAKE_MATCH_1}")
  # Each line indented by one space, an empty line written " .".
  string(REPLACE "\n\n" "\n.\n" body "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " body " ${body}")
  set(DZ_LICENSE_BODY "${body}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${path} @ONLY)
endfunction()

# docs/dozeze.6 with the project's version in its title line.
function(dz_stamped_manual path)
  set(manual ${PROJECT_SOURCE_DIR}/docs/dozeze.6)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manual})
  file(READ ${manual} text)
  string(REGEX REPLACE "^(\\.TH [^\n]*)\"dozeze [^\"]*\"" "\\1\"dozeze ${PROJECT_VERSION}\""
                       text "${text}")
  file(WRITE ${path}.new "${text}")
  configure_file(${path}.new ${path} COPYONLY)
endfunction()

if(NOT EMSCRIPTEN)
  include(Package)
endif()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL dz_release_rules)
