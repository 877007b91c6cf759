# Writes the desktop entry. A self-contained folder's entry names the game and its icon by their
# paths in that folder; a system installation's uses the command and the icon theme's name.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(QUELLMAR_LAYOUT STREQUAL "system")
    set(QUELLMAR_EXEC "${CMAKE_INSTALL_PREFIX}/${QUELLMAR_BINDIR}/quellmar")
    set(QUELLMAR_ICON "quellmar")
else()
    set(QUELLMAR_EXEC "${CMAKE_INSTALL_PREFIX}/quellmar")
    set(QUELLMAR_ICON "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/256x256/apps/quellmar.png")
endif()
configure_file("${SOURCE_DIR}/packaging/quellmar.desktop.in" "${root}/share/applications/quellmar.desktop" @ONLY)
message(STATUS "Installing: ${root}/share/applications/quellmar.desktop")
