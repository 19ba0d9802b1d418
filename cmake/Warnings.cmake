function(orza_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wconversion -Wsign-conversion -Wnull-dereference -Wimplicit-fallthrough)
  # At -O2 and above GCC 12 reports -Wnull-dereference and -Wrestrict inside
  # inlined standard-library code (std::string, streambuf, QSharedPointer)
  # that no source line can mend; the unoptimised builds keep them.
  target_compile_options(${target} PRIVATE
    $<$<NOT:$<CONFIG:Debug>>:-Wno-null-dereference -Wno-restrict>)
  if(ORZA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
