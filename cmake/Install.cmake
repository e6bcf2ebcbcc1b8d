# Installation: the programs in bin/, their read-only files in share/velmora/, and what a
# desktop needs to offer Velmora for Quake models (menu entry, icon, file types, thumbnails).

include(GNUInstallDirs)

set(VELMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)
# The programs find share/velmora from their own folder, wherever the tree is unpacked.
file(RELATIVE_PATH data_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${VELMORA_DATA_DIR})
target_compile_definitions(velmora_platform PRIVATE VELMORA_DATA_FROM_BIN="${data_from_bin}")

install(TARGETS velmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET velmora)
  install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(data_dir ${PROJECT_SOURCE_DIR}/data)
file(GLOB installed_data CONFIGURE_DEPENDS ${data_dir}/*.PAL ${data_dir}/*.aqm ${data_dir}/*.KEY)
install(FILES ${installed_data} DESTINATION ${VELMORA_DATA_DIR})
install(DIRECTORY ${data_dir}/help DESTINATION ${VELMORA_DATA_DIR})

if(NOT WIN32)
  set(desktop ${data_dir}/desktop)
  install(FILES ${desktop}/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/velmora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${desktop}/velmora.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
  install(FILES ${desktop}/velmora.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${desktop}/velmora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
include(cmake/Package.cmake)
