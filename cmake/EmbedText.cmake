# cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -P EmbedText.cmake
# Writes a header that holds the file's bytes as a NUL-terminated char array, so that the program
# carries its shader texts without reading files at run time. A byte array, unlike a string
# literal, has no length limit in any compiler.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
# Twenty bytes a line keep the generated file readable in a compiler message.
set(lines "")
set(offset 0)
while(offset LESS hexLength)
  string(SUBSTRING "${hex}" ${offset} 40 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chunk "${chunk}")
  string(APPEND lines "    ${chunk}\n")
  math(EXPR offset "${offset} + 40")
endwhile()
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "// Generated from ${source} at build time; edit that file instead.\n"
  "#pragma once\n\n"
  "#include <cstddef>\n\n"
  "inline constexpr char ${NAME}[] = {\n${lines}    '\\0'};\n"
  "inline constexpr std::size_t ${NAME}Size = ${byteCount};\n")
