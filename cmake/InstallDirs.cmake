# Where an installed copy puts its files, relative to the prefix; known before
# the targets are defined, so that the program can find its data from the
# folder it runs in and the install stays relocatable.
include(GNUInstallDirs)

# The desktop entry's and the AppStream component's id (reverse domain name).
set(SHOWCARD_APP_ID example.hemu.showcard)
set(SHOWCARD_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/showcard)

# The installed sample avatars as seen from the installed programs.
file(RELATIVE_PATH SHOWCARD_SAMPLES_FROM_BINDIR
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${SHOWCARD_INSTALL_DATADIR}/QQshow)

# showcard-server's package carries its own copy of the samples, so that it
# needs nothing of the window program's package.
set(SHOWCARD_SERVER_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/showcard-server)
file(RELATIVE_PATH SHOWCARD_SERVER_SAMPLES_FROM_BINDIR
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${SHOWCARD_SERVER_INSTALL_DATADIR}/QQshow)
