# The desktop entry with the installed program's absolute path, and the Debian package.
#
# The path is only known when installing: `cmake --install build --prefix P` and cpack (which
# installs into its staging folder with the packaging prefix as CMAKE_INSTALL_PREFIX) both set
# it, so the entry is written by an install script (cmake/InstallDesktopEntry.cmake), not at
# configure time.
install(CODE "set(KORVEL_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/resources/korvel.desktop\")
set(KORVEL_DESKTOP_STAGE \"${CMAKE_BINARY_DIR}/desktop-entry\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)

# `cpack -G DEB` in the build folder makes korvel_<version>_<arch>.deb: the program, the tool,
# the desktop entry and the icon under /usr. The libraries' packages are found by dpkg-shlibdeps;
# Qt's platform plugins are loaded at run time, so no library names them: without them the
# window cannot open, hence their package is declared by hand.
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel Checkers")
set(CPACK_PACKAGE_VERSION_MAJOR 2)
set(CPACK_PACKAGE_VERSION_MINOR 4)
set(CPACK_PACKAGE_VERSION_PATCH 0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English checkers against a neural-net engine")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvel Checkers plays English checkers (8x8 draughts) against you in a desktop window, with an\nengine that evaluates positions with small neural nets and knows the endgame from its databases.\nThe korvel-tool program holds the developer tools: game analysis, database generation, matches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvel Checkers developers <korvel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
