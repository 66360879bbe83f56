# cpack: the Debian package showcard_<version>_<arch>.deb from the install
# rules. Depends is computed from the libraries the programs link
# (dpkg-shlibdeps), plus the Chinese font the card and the window draw with.
set(CPACK_PACKAGE_NAME showcard)
set(CPACK_PACKAGE_VENDOR "the showcard authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make a personal QQ card picture")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the showcard authors <showcard@hemu.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei")
# Qt's own dialogs (file dialog, message boxes) in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary above this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"showcard draws a small card for a QQ user: a nickname with the QQ number,
a signature, a row of coloured impression tags and an avatar picture over a
built-in background, and saves it as a numbered JPEG file in the user's
pictures folder. Avatars may be JPEG, BMP, GIF, icon, cursor or PCX pictures;
sample avatars come with the package.
.
showcard-cli composes, decodes, converts and saves cards from the command
line.")
# The window program's package holds the files of no named component;
# showcard-server's files go into their own package (below).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};showcard;Unspecified;/")
include(CPack)

# showcard-server_<version>_<arch>.deb: the same settings for the "server"
# component alone (cpack --config CPackServerConfig.cmake).
if(TARGET showcard-server)
  file(WRITE ${CMAKE_BINARY_DIR}/CPackServerConfig.cmake "\
include(\"${CMAKE_BINARY_DIR}/CPackConfig.cmake\")
set(CPACK_PACKAGE_NAME showcard-server)
set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};showcard;server;/\")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"make showcard cards by URL, over HTTP\")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS \"\")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS nginx)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION \"showcard-server answers HTTP requests for showcard cards: a nickname with
the QQ number, a signature, coloured impression tags and an avatar over a
built-in background, from texts in the query string and a sample avatar or
an uploaded picture, as JPEG, PNG or BMP. It keeps no state between
requests, so several copies run behind a load balancer.
.
The package installs a systemd service per instance, not enabled
(showcard-server@PORT), and an example nginx site that balances over the
instances and caches the cards.\")
")
endif()
