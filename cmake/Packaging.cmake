# Installation and the Debian package (cd build && cpack -G DEB).
#
# The programs go into a private folder with links in bin/; the help pages, the default list
# files and the desktop integration are architecture-independent data under share/. Beside the
# programs lies a marker that tells the program it was installed, so that it keeps its data in
# the user's data folder instead of beside itself. The build's own program folder has no marker
# and stays portable.

include(GNUInstallDirs)
set(ZORBATIN_INSTALL_PROGRAM_DIR lib/zorbatin)
set(ZORBATIN_INSTALL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zorbatin)

# The marker holds the shared folder relative to the programs, so the package works under any
# prefix.
set(ZORBATIN_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)
file(RELATIVE_PATH ZORBATIN_SHARE_FROM_PROGRAM /${ZORBATIN_INSTALL_PROGRAM_DIR}
     /${ZORBATIN_INSTALL_SHARE_DIR})
file(WRITE ${ZORBATIN_INSTALL_STAGE}/zorbatin.installed "${ZORBATIN_SHARE_FROM_PROGRAM}\n")
install(FILES ${ZORBATIN_INSTALL_STAGE}/zorbatin.installed
        DESTINATION ${ZORBATIN_INSTALL_PROGRAM_DIR})

# bin/zorbatin and bin/zorbatin-cli: relative links to the programs in their private folder.
file(RELATIVE_PATH ZORBATIN_PROGRAM_FROM_BIN /${CMAKE_INSTALL_BINDIR}
     /${ZORBATIN_INSTALL_PROGRAM_DIR})
file(MAKE_DIRECTORY ${ZORBATIN_INSTALL_STAGE}/bin)
foreach(program zorbatin zorbatin-cli)
    file(CREATE_LINK ${ZORBATIN_PROGRAM_FROM_BIN}/${program}
         ${ZORBATIN_INSTALL_STAGE}/bin/${program} SYMBOLIC)
    install(FILES ${ZORBATIN_INSTALL_STAGE}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorbatin)
set(CPACK_PACKAGE_VENDOR Merovan)
set(CPACK_PACKAGE_CONTACT "Merovan <zorbatin@merovan.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zorbatin.example/)
# The libraries come from dpkg-shlibdeps; Qt's Hungarian texts for its own buttons are a wish.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups is loaded when the first print job is checked, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcups2)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Hungarian bank transfer orders: fill in, print, keep
Zorbatin fills in bank transfer orders, prints them into the boxes of the
banks' pre-printed PF.NY2 forms on matrix or inkjet and laser printers, and
keeps a registry of every order it has made. Its user interface is Hungarian.

A Zorbatin kitölti az átutalási megbízásokat, a bankok előnyomott PF.NY2
nyomtatványaira nyomtatja őket, és nyilvántart minden elkészített megbízást.")
include(CPack)
