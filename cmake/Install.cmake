# cmake --install: both programs in bin/, the sample avatars and the rest of
# the data under share/, and on Linux what a desktop needs (entry, icons,
# AppStream metainfo, man pages, copyright). Every path follows the prefix
# and honours DESTDIR.
install(TARGETS showcard-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET showcard)
  install(TARGETS showcard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/QQshow DESTINATION ${SHOWCARD_INSTALL_DATADIR})

if(WIN32)
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/app/qt/showcard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${SHOWCARD_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/app/qt/showcard.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${SHOWCARD_APP_ID}.metainfo.xml)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/showcard-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME showcard.png)
endforeach()

# Man pages and the change log go out compressed, without a time stamp, as
# Debian wants them.
set(compressed)
foreach(page showcard.1 showcard-cli.1)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(target ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${target})
  install(FILES ${target} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/cmake/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/changelog VERBATIM)
add_custom_target(showcard_install_docs ALL DEPENDS ${compressed} ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
