# cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> [-DSTRIP_LINE_COMMENTS=ON] -P EmbedText.cmake
# Writes a header that holds the file's bytes as a NUL-terminated char array, so that the program
# carries its shader texts without reading files at run time. A byte array, unlike a string
# literal, has no length limit in any compiler. STRIP_LINE_COMMENTS drops // comments, trailing
# blanks and empty lines first (for texts whose comments the program need not carry); an empty
# INPUT gives an empty text.
if(INPUT)
  if(STRIP_LINE_COMMENTS)
    file(READ "${INPUT}" text)
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "[ \t\r]+\n" "\n" text "${text}")
    string(REGEX REPLACE "\n\n+" "\n" text "${text}")
    string(REGEX REPLACE "^\n" "" text "${text}")
    string(HEX "${text}" hex)
  else()
    file(READ "${INPUT}" hex HEX)
  endif()
  get_filename_component(source "${INPUT}" NAME)
else()
  set(hex "")
  set(source "no file (the text is not available)")
endif()
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
# Twenty bytes a line keep the generated file readable in a compiler message.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," lines "${hex}")
string(REPEAT "'[^']+'," 20 twenty)
string(REGEX REPLACE "(${twenty})" "\\1\n    " lines "${lines}")
file(WRITE "${OUTPUT}"
  "// Generated from ${source} at build time; edit that file instead.\n"
  "#pragma once\n\n"
  "#include <cstddef>\n\n"
  "inline constexpr char ${NAME}[] = {\n    ${lines}'\\0'};\n"
  "inline constexpr std::size_t ${NAME}Size = ${byteCount};\n")
