# Desktop integration: the "korvane" URI scheme and ".korva" design files open the application.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/korvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/korvane-mime.xml DESTINATION share/mime/packages RENAME korvane.xml)
# Refresh the desktop's caches when installing into a live prefix (not into a staging DESTDIR).
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(KORVANE_UPDATE_MIME update-mime-database)
    find_program(KORVANE_UPDATE_DESKTOP update-desktop-database)
    if(KORVANE_UPDATE_MIME)
      execute_process(COMMAND ${KORVANE_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime" ERROR_QUIET)
    endif()
    if(KORVANE_UPDATE_DESKTOP)
      execute_process(COMMAND ${KORVANE_UPDATE_DESKTOP} "${CMAKE_INSTALL_PREFIX}/share/applications" ERROR_QUIET)
    endif()
  endif()
]])
