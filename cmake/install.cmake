# Installed like any Linux program: the game in bin/, its content in
# share/hollowfen/, a menu entry and an icon where desktops look for them.
include(GNUInstallDirs)
install(TARGETS hollowfen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${HOLLOWFEN_CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hollowfen)
install(FILES ${CMAKE_SOURCE_DIR}/dist/hollowfen.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/hollowfen.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
