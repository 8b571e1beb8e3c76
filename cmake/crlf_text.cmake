# Copies a text file with Windows line ends:
#   cmake -DIN=x.txt -DOUT=y.txt -P crlf_text.cmake
file(READ ${IN} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
