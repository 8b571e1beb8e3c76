# Formats one manual page as plain text with Windows line ends, the
# examples' folder named as EXAMPLES:
#   cmake -DGROFF=... -DPAGE=x.1 -DTEXT=x.txt -DEXAMPLES=folder -P manual_text.cmake
include(${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake)
cardtag_manual_page(${PAGE} ${TEXT}.1 "${EXAMPLES}")
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${TEXT}.1
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
