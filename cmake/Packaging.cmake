# What `cmake --install` and the Debian package put where, and the package itself.
#
# Installed under /usr, as the Debian package is, the game and its tool go into /usr/games, where
# Debian's policy keeps games; under any other prefix (~/.local, /usr/local, /opt/korvel) into
# bin/, on the user's path. The choice is made at install time because the prefix is only known then:
# `cmake --install build --prefix P` and cpack (which installs into its staging folder with the
# packaging prefix as CMAKE_INSTALL_PREFIX) both set it. The desktop entry, which names the
# installed program by its absolute path, is written at install time for the same reason
# (cmake/InstallDesktopEntry.cmake).
install(CODE "get_filename_component(korvel_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
if(korvel_prefix STREQUAL \"/usr\")
  set(korvel_game_dir games)
else()
  set(korvel_game_dir bin)
endif()")
install(TARGETS korvel korvel-tool RUNTIME DESTINATION "\${korvel_game_dir}")
install(FILES ${CMAKE_SOURCE_DIR}/resources/korvel.png DESTINATION share/icons/hicolor/256x256/apps)
# PDN game files: their type for the desktop's shared MIME database, and its icon. Debian's
# shared-mime-info and hicolor icon cache are refreshed by dpkg's triggers; after a
# `cmake --install` under another prefix, update-mime-database PREFIX/share/mime does it.
install(FILES ${CMAKE_SOURCE_DIR}/resources/korvel-mime.xml DESTINATION share/mime/packages RENAME korvel.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/application-x-checkers-pdn.png DESTINATION share/icons/hicolor/256x256/mimetypes)
# What a software centre shows of the program (AppStream); its id is the desktop entry's.
install(FILES ${CMAKE_SOURCE_DIR}/resources/io.github.korvel.Checkers.metainfo.xml DESTINATION share/metainfo)
install(CODE "set(KORVEL_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/resources/io.github.korvel.Checkers.desktop\")
set(KORVEL_DESKTOP_STAGE \"${CMAKE_BINARY_DIR}/desktop-entry\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)

# The package's version and maintainer; a distributor building their own package sets the
# maintainer (the default is a placeholder, see docs/packaging.md).
set(KORVEL_PACKAGE_VERSION 2.4.0)
set(KORVEL_PACKAGE_MAINTAINER "Korvel Checkers developers <developers@korvel-checkers.example>"
    CACHE STRING "the Maintainer of the Debian package and of its changelog entry")

# Manual pages, the changelog and the copyright file. Debian keeps manual pages and changelogs
# compressed; gzip -n leaves out the name and time, so the same sources give the same bytes.
set(korvel_docs ${CMAKE_BINARY_DIR}/installed-docs)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${korvel_docs}/changelog @ONLY)
set(korvel_compressed)
foreach(source ${CMAKE_SOURCE_DIR}/man/korvel.1 ${CMAKE_SOURCE_DIR}/man/korvel-tool.1 ${korvel_docs}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${korvel_docs}/${name}.gz
    COMMAND sh -c "gzip -9n < '${source}' > '${korvel_docs}/${name}.gz'"
    DEPENDS ${source} VERBATIM)
  list(APPEND korvel_compressed ${korvel_docs}/${name}.gz)
endforeach()
add_custom_target(installed_docs ALL DEPENDS ${korvel_compressed})
install(FILES ${korvel_docs}/korvel.1.gz ${korvel_docs}/korvel-tool.1.gz DESTINATION share/man/man1)
install(FILES ${korvel_docs}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/korvel)

# `cpack -G DEB` in the build folder makes korvel_<version>_<arch>.deb. The libraries' packages
# are found by dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so no library names
# them: without them the window cannot open, hence their package is declared by hand.
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel Checkers")
set(CPACK_PACKAGE_VERSION ${KORVEL_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English checkers against a neural-net engine")
# Debian's control file wants the long description in lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
Korvel Checkers plays English checkers (8x8 draughts) against you in a
desktop window, with an engine that evaluates positions with small neural
nets and knows the endgame from its databases. It opens PDN game files and
exchanges positions and games through the clipboard.
.
The korvel-tool program holds the developer tools: game analysis, database
generation, opening-book building and engine matches.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
