# Writes OUTPUT, a C++ source defining
#   std::string_view orza::resource::SYMBOL()
# over the bytes of INPUT. Run by orza_embed_generated at build time:
#   cmake -DINPUT=... -DSYMBOL=... -DOUTPUT=... -P EmbedFile.cmake

foreach(var INPUT SYMBOL OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake: ${var} is not set")
  endif()
endforeach()

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR byte_len "${hex_len} / 2")
# Sixteen bytes a line keep the source readable for the compiler's messages.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}.\n"
  "#include \"resource/${SYMBOL}.h\"\n"
  "namespace orza::resource {\n"
  "namespace {\nconst char k_${SYMBOL}[] = {\n${bytes} 0};\n}\n"
  "std::string_view ${SYMBOL}() { return {k_${SYMBOL}, ${byte_len}}; }\n"
  "} // namespace orza::resource\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
