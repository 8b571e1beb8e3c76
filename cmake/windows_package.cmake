# make package-windows: cardtag-VERSION-win64.zip with the two programs, the
# example table and deck, README, LICENSE and the manual pages as plain text,
# which name the zip's examples folder.
find_program(CARDTAG_GROFF groff REQUIRED)
set(CARDTAG_MANUALS)
foreach(page cardtag cardtag-table)
  set(text ${CMAKE_BINARY_DIR}/man/${page}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DGROFF=${CARDTAG_GROFF} -DPAGE=${CMAKE_SOURCE_DIR}/man/${page}.1
            -DTEXT=${text} -DEXAMPLES=examples -P ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
            ${CMAKE_SOURCE_DIR}/cmake/manual_page.cmake
    COMMENT "Formatting the manual ${page}(1) as text")
  list(APPEND CARDTAG_MANUALS ${text})
endforeach()
add_custom_target(manual_text ALL DEPENDS ${CARDTAG_MANUALS})

install(TARGETS cardtag cardtag-table RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/examples/LEARN.FND examples/names.txt examples/payroll.dck
        DESTINATION examples)
install(FILES README.md LICENSE ${CARDTAG_MANUALS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME cardtag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME cardtag-${PROJECT_VERSION}-win64)
include(CPack)
