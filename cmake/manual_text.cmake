# Formats one manual page in its Windows form (the register W set) as
# plain text with Windows line ends:
#   cmake -DGROFF=... -DPAGE=x.1 -DTEXT=x.txt -P manual_text.cmake
execute_process(
  COMMAND ${GROFF} -man -rW1 -Tascii -P-c -P-b -P-o -P-u ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
