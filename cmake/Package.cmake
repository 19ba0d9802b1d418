# Installation layout and the Debian package of both programs:
#   cmake --build build/release && cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/package

include(GNUInstallDirs)

install(TARGETS orza OrzaKakeiboReminder orza-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/orza-kakeibo.desktop packaging/orza-kakeibo-reminder.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/icons/orza-kakeibo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(DIRECTORY resources/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orza-kakeibo/help
        FILES_MATCHING PATTERN "*.html")
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orza-kakeibo)

set(CPACK_PACKAGE_NAME "orza-kakeibo")
set(CPACK_PACKAGE_VENDOR "Orza家計簿")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Household account book (家計簿) with a reminder tray program")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "orza-kakeibo")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orza家計簿 <orza-kakeibo@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the programs link (Qt 6, ICU) become the package's
# dependencies as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(ORZA_TESTS)
  # Builds the package into a scratch folder and checks its file list; it
  # installs nothing.
  add_test(NAME package_file_list
    COMMAND ${CMAKE_COMMAND} -DBIN_DIR=${CMAKE_BINARY_DIR}
            -P ${CMAKE_SOURCE_DIR}/tests/packaging/PackageFileList.cmake)
  set_tests_properties(package_file_list PROPERTIES TIMEOUT 600)
endif()
