# `cmake --install` lays out a relocatable game: the binary in bin/, its content (generated sounds and
# textures included) in share/nightfront/content, where the binary looks for it. CPack makes a .deb.
install(TARGETS nightfront RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/nightfront/content
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/nightfront.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/nightfront.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/nightfront)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nightfront)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person shooter with missions against zombies and soldiers")
set(CPACK_PACKAGE_CONTACT "Nightfront developers <maintainers@users.noreply.c-seed-4eea729f.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies are read from the binary itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
include(CPack)
