# A Debian package of the installed tree: `cpack -G DEB` in a build folder, or
# tools/make_deb.sh, which makes a release build for it.

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Quake and Quake 2 models")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velmora.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (Qt 6, libpng, the C++ runtime) become the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora edits the animated, skinned triangle models of Quake (MDL) and\n"
    "Quake 2 (MD2 with PCX skins): three orthographic views and a software-rendered\n"
    "camera view, vertex and face editing, animation frames, a skin editor and a\n"
    "skin painter. It saves its own project format (AQM) and exports MD2 and MDL.\n"
    "\n"
    "velmora-cli does the file work headless (info, convert, render, thumbnail),\n"
    "and file managers show Quake models as pictures through its thumbnailer.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# A packaging revision of its own: the changelog is then the Debian one.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

if(NOT WIN32)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/velmora)
  install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${doc})
  # Debian wants the changelog compressed to the maximum, without a time stamp.
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
  find_program(GZIP gzip)
  if(GZIP)
    execute_process(COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/changelog.Debian)
    install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${doc})
    foreach(page velmora velmora-cli)
      configure_file(${PROJECT_SOURCE_DIR}/data/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
      execute_process(COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/man/${page}.1)
      install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
  endif()
endif()

include(CPack)
