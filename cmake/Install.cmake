# cmake --install and the Debian package (cpack -G DEB). The layout follows the freedesktop
# and Debian conventions under the prefix:
#   bin/velvane, bin/velvane-catalogue
#   share/velvane/                          the assets (the runner finds them from bin/)
#   share/applications/velvane.desktop
#   share/icons/hicolor/256x256/apps/velvane.png
#   share/doc/velvane/                      the licences of the code, our art and the font
install(TARGETS velvane velvane-catalogue RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velvane
        PATTERN manifest.txt EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/host/desktop/velvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/velvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-ASSETS
              ${CMAKE_SOURCE_DIR}/assets/fonts/logotypejp_mp_b_1.1.LICENSE.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME velvane)
set(CPACK_PACKAGE_VENDOR "The Velvane authors")
set(CPACK_PACKAGE_CONTACT "The Velvane authors <velvane@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tap-the-spot puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
    "Find the evidence hidden in each illustration and tap the spot: ten stages of six questions, with hints, sound and progress kept between runs.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime dependencies are named from the libraries the programs link: dpkg-shlibdeps reads
# them off the binaries (it comes with dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
