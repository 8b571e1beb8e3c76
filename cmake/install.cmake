# What cmake --install puts in place (make install, and the Debian package's
# build through debian/rules). The binaries are installed as built: make
# install strips them, the package's build moves their debug information
# into the -dbgsym package.
include(GNUInstallDirs)

# The folders the install puts files in, relative to the prefix.
set(CARDTAG_INSTALL_DIRS
  ${CMAKE_INSTALL_BINDIR}
  ${CMAKE_INSTALL_DATADIR}/cardtag/examples
  ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  ${CMAKE_INSTALL_MANDIR}/man1)

# make uninstall needs a record of the install that outlives the build, and
# the folders the install made, which CMake's install manifest does not
# list; the package's build turns it off, since dpkg keeps its own.
option(CARDTAG_INSTALL_RECORD "Keep a record beside the install for make uninstall" ON)
if(CARDTAG_INSTALL_RECORD)
  install(CODE "
    include(\"${CMAKE_SOURCE_DIR}/cmake/install_record.cmake\")
    cardtag_record_begin(\"${CARDTAG_INSTALL_DIRS}\")")
endif()

install(TARGETS cardtag cardtag-table RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/examples/LEARN.FND examples/names.txt examples/payroll.dck
        DESTINATION ${CMAKE_INSTALL_DATADIR}/cardtag/examples)

# The completion for bash, under each program's name, where bash-completion
# looks for it when a program is first completed.
foreach(program cardtag cardtag-table)
  install(FILES completion/cardtag.bash RENAME ${program}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()

# The manual pages name the examples under the prefix they are installed
# with (make install's, or the package's /usr), which is known only at
# install time.
install(CODE "
  include(\"${CMAKE_SOURCE_DIR}/cmake/manual_page.cmake\")
  cardtag_install_manual_pages(\"${CMAKE_SOURCE_DIR}/man\" \"${CMAKE_INSTALL_MANDIR}/man1\"
    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/cardtag/examples\")")

if(CARDTAG_INSTALL_RECORD)
  install(CODE "cardtag_record_end()")
endif()
