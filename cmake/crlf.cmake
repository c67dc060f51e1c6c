# cmake -DIN=file -DOUT=file -P crlf.cmake: a copy of a text file with CR LF line ends, as the
# Windows package's texts have them (Notepad of old shows LF-only files as one line).
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
