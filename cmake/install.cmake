# Installation: the program, the sample lab the build writes, the desktop entry (with
# the video types it opens) and its icon; CPack makes a Debian package of them.
#   cmake --install build --prefix /usr/local
#   cpack --config build/CPackConfig.cmake -G DEB
include(GNUInstallDirs)

install(TARGETS zvk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its lab in ../share/zelvan-kinetics/lab beside bin/.
install(DIRECTORY ${PROJECT_BINARY_DIR}/src/lab/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvan-kinetics/lab
        PATTERN "*.csv" EXCLUDE PATTERN ".zvk_lab" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zelvan-kinetics.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zelvan-kinetics.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME zelvan-kinetics)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zelvan-Kinetics developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video analysis of motion for physics laboratories")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libjpeg-turbo-progs")
set(CPACK_GENERATOR DEB)
include(CPack)
