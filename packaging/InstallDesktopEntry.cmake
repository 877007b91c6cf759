# Writes the desktop entry with the paths of this installation, so the folder stays self-contained.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(QUELLMAR_EXEC "${CMAKE_INSTALL_PREFIX}/quellmar")
set(QUELLMAR_ICON "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/256x256/apps/quellmar.png")
configure_file("${SOURCE_DIR}/packaging/quellmar.desktop.in" "${root}/share/applications/quellmar.desktop" @ONLY)
message(STATUS "Installing: ${root}/share/applications/quellmar.desktop")
