# make package-windows: cardtag-VERSION-win64.zip with the two programs
# (stripped, each with its version resource), the
# example table and deck, the Windows readme, the licence and the manual
# pages in their Windows form, all as text with CR LF line ends.
find_program(CARDTAG_GROFF groff REQUIRED)
set(CARDTAG_MANUALS)
foreach(page cardtag cardtag-table)
  set(text ${CMAKE_BINARY_DIR}/man/${page}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DGROFF=${CARDTAG_GROFF} -DPAGE=${CMAKE_SOURCE_DIR}/man/${page}.1
            -DTEXT=${text} -P ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
    COMMENT "Formatting the manual ${page}(1) as text")
  list(APPEND CARDTAG_MANUALS ${text})
endforeach()
set(CARDTAG_README ${CMAKE_BINARY_DIR}/README.txt)
add_custom_command(
  OUTPUT ${CARDTAG_README}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
          -DOUT=${CARDTAG_README} -P ${CMAKE_SOURCE_DIR}/cmake/crlf_text.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_SOURCE_DIR}/cmake/crlf_text.cmake
  COMMENT "The Windows readme with CR LF line ends")
set(CARDTAG_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)
add_custom_command(
  OUTPUT ${CARDTAG_LICENSE}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/LICENSE -DOUT=${CARDTAG_LICENSE}
          -P ${CMAKE_SOURCE_DIR}/cmake/crlf_text.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/cmake/crlf_text.cmake
  COMMENT "The licence with CR LF line ends")
set(CARDTAG_NAMES ${CMAKE_BINARY_DIR}/examples/names.txt)
add_custom_command(
  OUTPUT ${CARDTAG_NAMES}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/examples/names.txt -DOUT=${CARDTAG_NAMES}
          -P ${CMAKE_SOURCE_DIR}/cmake/crlf_text.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/examples/names.txt ${CMAKE_SOURCE_DIR}/cmake/crlf_text.cmake
  COMMENT "The example names with CR LF line ends")
add_custom_target(manual_text ALL DEPENDS ${CARDTAG_MANUALS} ${CARDTAG_README} ${CARDTAG_LICENSE}
                                          ${CARDTAG_NAMES})

# Each program with a version resource from the project's version, its
# copyright and company the licence holder's, as LICENSE's first line
# ("Copyright YEAR HOLDER") states them, and an application manifest.
enable_language(RC)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE CARDTAG_RC_COPYRIGHT LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright [0-9, -]+ " "" CARDTAG_RC_HOLDER "${CARDTAG_RC_COPYRIGHT}")
if(CARDTAG_RC_HOLDER STREQUAL CARDTAG_RC_COPYRIGHT)
  message(FATAL_ERROR "LICENSE does not begin with \"Copyright YEAR HOLDER\"")
endif()
foreach(program cardtag cardtag-table)
  set(CARDTAG_RC_NAME ${program})
  if(program STREQUAL "cardtag")
    set(CARDTAG_RC_DESCRIPTION "cardtag: gives every card of a deck its card type")
  else()
    set(CARDTAG_RC_DESCRIPTION "cardtag-table: lists, checks and builds card-type tables")
  endif()
  set(CARDTAG_RC_MANIFEST ${CMAKE_BINARY_DIR}/${program}.exe.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${CARDTAG_RC_MANIFEST}
                 @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in
                 ${CMAKE_BINARY_DIR}/${program}_version.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${program}_version.rc PROPERTIES
                              OBJECT_DEPENDS ${CARDTAG_RC_MANIFEST})
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/${program}_version.rc)
endforeach()

install(TARGETS cardtag cardtag-table RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/examples/LEARN.FND ${CARDTAG_NAMES} examples/payroll.dck
        DESTINATION examples)
install(FILES ${CARDTAG_README} ${CARDTAG_LICENSE} ${CARDTAG_MANUALS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
# The programs without their debug sections, as the Debian package has them.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_NAME cardtag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME cardtag-${PROJECT_VERSION}-win64)
include(CPack)
