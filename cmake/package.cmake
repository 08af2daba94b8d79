# The Debian package of an installation: cpack -G DEB in the build folder
# makes palette-savers_<version>_<arch>.deb. Its dependencies are worked
# out by dpkg-shlibdeps from the libraries the programs link, so they are
# the runtime libraries only; the substitute it carries itself.
set(CPACK_PACKAGE_NAME palette-savers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "palette-savers maintainers <palette-savers@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "palette-animated screen savers for X")
set(CPACK_PACKAGE_DESCRIPTION
    "Nine palette-animated screen savers and their 16-bit builds, five graphics modules with a host for them, and the commands that add the savers to the X screen-saver daemon's list.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The savers run on their own too; the daemon is what they are made for.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
