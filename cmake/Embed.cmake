# Embeds resource files into the model as byte arrays, so the Qt-free model
# can read its built-in data (default classification tree, sample book, ...)
# without Qt's resource system.
#
#   orza_embed(OUT_VAR NAME file ...)
# makes, for each file, a function `std::string_view orza::resource::<Symbol>()`
# in ${CMAKE_BINARY_DIR}/generated/EmbeddedResources.{h,cpp}; <Symbol> is the
# file's base name with characters outside [A-Za-z0-9_] replaced by "_".

function(orza_embed out_var)
  set(gen_dir ${CMAKE_BINARY_DIR}/generated)
  set(header "#pragma once\n// Generated: built-in resource files.\n#include <string_view>\nnamespace orza::resource {\n")
  set(source "#include \"EmbeddedResources.h\"\nnamespace orza::resource {\n")
  foreach(file IN LISTS ARGN)
    get_filename_component(base ${file} NAME_WE)
    string(MAKE_C_IDENTIFIER "${base}" symbol)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" hex_len)
    math(EXPR byte_len "${hex_len} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND header "std::string_view ${symbol}();\n")
    string(APPEND source "namespace { const char k_${symbol}[] = {${bytes} 0}; }\n")
    string(APPEND source "std::string_view ${symbol}() { return {k_${symbol}, ${byte_len}}; }\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  endforeach()
  string(APPEND header "} // namespace orza::resource\n")
  string(APPEND source "} // namespace orza::resource\n")
  file(CONFIGURE OUTPUT ${gen_dir}/EmbeddedResources.h CONTENT "${header}" @ONLY)
  file(CONFIGURE OUTPUT ${gen_dir}/EmbeddedResources.cpp CONTENT "${source}" @ONLY)
  set(${out_var} ${gen_dir}/EmbeddedResources.cpp PARENT_SCOPE)
endfunction()

# orza_embed_generated(OUT_VAR SYMBOL FILE)
# Like orza_embed, for a file the build itself makes: the function
# `std::string_view orza::resource::<SYMBOL>()` is declared in
# ${CMAKE_BINARY_DIR}/generated/resource/<SYMBOL>.h (written now) and defined
# in a source that cmake/EmbedFile.cmake writes whenever FILE changes. Add
# the source to a library; code that uses the resource includes
# "resource/<SYMBOL>.h".
function(orza_embed_generated out_var symbol file)
  set(gen_dir ${CMAKE_BINARY_DIR}/generated/resource)
  set(source ${gen_dir}/${symbol}.cpp)
  file(CONFIGURE OUTPUT ${gen_dir}/${symbol}.h CONTENT
    "#pragma once\n// Generated: a resource file the build makes.\n#include <string_view>\nnamespace orza::resource {\nstd::string_view ${symbol}();\n} // namespace orza::resource\n"
    @ONLY)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DSYMBOL=${symbol} -DOUTPUT=${source}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()
