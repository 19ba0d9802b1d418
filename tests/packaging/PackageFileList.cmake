# Makes the Debian package from a build tree into a scratch folder and checks
# that it holds both programs, their menu entries, the icon and the help
# pages under /usr. Nothing is installed.

if(NOT BIN_DIR)
  message(FATAL_ERROR "BIN_DIR not set")
endif()
set(scratch ${BIN_DIR}/package-test)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})

get_filename_component(cmake_dir ${CMAKE_COMMAND} DIRECTORY)
set(CPACK ${cmake_dir}/cpack)
execute_process(COMMAND ${CPACK} --config ${BIN_DIR}/CPackConfig.cmake -G DEB -B ${scratch}
                RESULT_VARIABLE made OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB packages ${scratch}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb --contents ${packages}
                RESULT_VARIABLE listed OUTPUT_VARIABLE contents ERROR_VARIABLE err)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "dpkg-deb failed: ${err}")
endif()
execute_process(COMMAND dpkg-deb --field ${packages} Package Depends
                OUTPUT_VARIABLE fields)

set(expected
  "./usr/bin/orza"
  "./usr/bin/OrzaKakeiboReminder"
  "./usr/bin/orza-cli"
  "./usr/share/applications/orza-kakeibo.desktop"
  "./usr/share/applications/orza-kakeibo-reminder.desktop"
  "./usr/share/icons/hicolor/256x256/apps/orza-kakeibo.png"
  "./usr/share/doc/orza-kakeibo/help/index.html"
  "./usr/share/doc/orza-kakeibo/README.md")
foreach(path IN LISTS expected)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${path} is not in the package:\n${contents}")
  endif()
endforeach()
# Programs are executable.
foreach(program orza OrzaKakeiboReminder)
  if(NOT contents MATCHES "-rwxr-xr-x[^\n]* \\./usr/bin/${program}\n")
    message(FATAL_ERROR "${program} is not executable in the package:\n${contents}")
  endif()
endforeach()
# Nothing outside /usr.
string(REGEX MATCHALL " \\./[^\n]*" paths "${contents}")
foreach(path IN LISTS paths)
  if(NOT path MATCHES "^ \\./(usr/.*)?$")
    message(FATAL_ERROR "unexpected path in the package: ${path}")
  endif()
endforeach()
if(NOT fields MATCHES "Package: orza-kakeibo" OR NOT fields MATCHES "libqt6widgets6")
  message(FATAL_ERROR "package fields: ${fields}")
endif()
message(STATUS "package file list ok")
