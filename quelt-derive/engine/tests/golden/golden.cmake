# Golden expansions: quelt-expand's output (stdout, stderr and exit status) for the fixture
# declarations here and the compile-fail declarations of tests/tests/ui, compared with the files
# in expected/. Any change to what the derives write or report shows as a difference here.
#
# After a change on purpose, regenerate every file and review the diff (one command):
#
#   cmake -DEXPAND=build/engine/quelt-expand -DBLESS=ON -P quelt-derive/engine/tests/golden/golden.cmake
#
# Invoked by ctest with -DEXPAND=<tool> -DWORK=<dir>.

set(here ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(ui ${here}/../../../../tests/tests/ui ABSOLUTE)
if(NOT WORK)
  set(WORK /tmp/quelt-golden)
endif()
file(MAKE_DIRECTORY ${WORK})

file(GLOB fixtures ${here}/*.rs)
file(GLOB_RECURSE ui_cases ${ui}/*.rs)
set(failures "")
foreach(input IN LISTS fixtures ui_cases)
  file(RELATIVE_PATH rel ${here} ${input})
  if(rel MATCHES "^\\.\\.")
    file(RELATIVE_PATH rel ${ui} ${input})
    set(rel "ui/${rel}")
  endif()
  string(REGEX REPLACE "\\.rs$" "" name "${rel}")
  string(REPLACE "/" "-" name "${name}")
  # Through standard input, so that no report names the checkout's path.
  execute_process(COMMAND ${EXPAND} --raw - INPUT_FILE ${input}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # One line per statement and brace, so that a difference reads as a diff of a few lines; the
  # same split applies to both sides, so the comparison stays exact.
  foreach(mark "; " "{ " "} ")
    string(STRIP "${mark}" bare)
    string(REPLACE "${mark}" "${bare}\n" out "${out}")
  endforeach()
  set(actual "exit status ${status}\n${out}--- stderr\n${err}")
  set(expected_file ${here}/expected/${name}.txt)
  if(BLESS)
    file(WRITE ${expected_file} "${actual}")
    continue()
  endif()
  if(NOT EXISTS ${expected_file})
    list(APPEND failures "${name}: no ${expected_file}")
    continue()
  endif()
  file(READ ${expected_file} expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    file(WRITE ${WORK}/${name}.txt "${actual}")
    list(APPEND failures "${name}: differs, see diff -u ${expected_file} ${WORK}/${name}.txt")
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "golden expansions differ (regenerate as golden.cmake says if on purpose):\n"
                      "${failures}")
endif()
