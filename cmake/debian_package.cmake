# make install, and on a Debian host make package: a .deb of the same files
# for the host's architecture. The manual pages and the changelog are
# compressed as Debian wants them, with gzip -9n, so that their bytes depend
# on their content alone.
include(GNUInstallDirs)
function(cardtag_gzip source output)
  get_filename_component(dir ${output} DIRECTORY)
  string(REGEX REPLACE "[.]gz$" "" plain ${output})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND gzip -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
endfunction()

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
# with (make install's, or the package's /usr), so they are made at install
# time.
install(CODE "
  include(\"${CMAKE_SOURCE_DIR}/cmake/manual_page.cmake\")
  cardtag_install_manual_pages(\"${CMAKE_SOURCE_DIR}/man\" \"${CMAKE_INSTALL_MANDIR}/man1\"
    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/cardtag/examples\")")

# The package needs dpkg on the build host and a native build.
find_program(CARDTAG_DPKG dpkg)
mark_as_advanced(CARDTAG_DPKG)
if(NOT CARDTAG_DPKG OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(CARDTAG_DEBIAN_PACKAGE ON)
set(CARDTAG_MAINTAINER "cardtag maintainers <maintainers@cardtag.org>")

execute_process(COMMAND ${CARDTAG_DPKG} --print-architecture
                OUTPUT_VARIABLE CARDTAG_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR CARDTAG_DEB_ARCH STREQUAL "")
  message(FATAL_ERROR "dpkg --print-architecture failed: ${status}")
endif()

configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
cardtag_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's overrides belong to the package alone: make install leaves them
# out, the package installs this component as well.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME cardtag COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};cardtag;Unspecified;/" "${CMAKE_BINARY_DIR};cardtag;debian;/")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cardtag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CARDTAG_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "give every card of a deck its card type")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "cardtag reads a card deck, a text file with one card a line, gives every\n\
card a card type from the table in LEARN.FND and writes a .LRN copy in which\n\
every card is 98 characters and carries its type's name and number in\n\
columns 81 to 98. cardtag-table lists, checks and builds the tables.")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CARDTAG_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
