# `make package`: a Debian package of what `make install` puts in place, for
# the host's architecture. Included only for a native build on a host that
# has dpkg.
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
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME cardtag)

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
