# Runs quelt-expand the way a user does and checks its output, errors and exit status.
# Invoked by ctest with -DEXPAND=<tool> -DFIXTURES=<dir>.

function(expect_run name expected_status)
  cmake_parse_arguments(ARG "" "" "ARGS;STDOUT;STDERR" ${ARGN})
  execute_process(COMMAND ${EXPAND} --raw ${ARG_ARGS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "${name}: exit status ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
  foreach(piece IN LISTS ARG_STDOUT)
    string(FIND "${out}" "${piece}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: stdout lacks `${piece}`:\n${out}")
    endif()
  endforeach()
  foreach(piece IN LISTS ARG_STDERR)
    string(FIND "${err}" "${piece}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: stderr lacks `${piece}`:\n${err}")
    endif()
  endforeach()
endfunction()

expect_run(help 0 ARGS --help STDOUT "usage: quelt-expand")
expect_run(mixed 0 ARGS ${FIXTURES}/mixed.rs
           STDOUT "// #[derive(Enumeration)] on Color" "pub fn from_i32(value: i32)"
                  "fn default() -> Color { Color::Red }" "// #[derive(Enumeration)] on Sized")
expect_run(refused 1 ARGS ${FIXTURES}/refused.rs
           STDERR "Enumeration variants must have a disriminant")
expect_run(bare 0 ARGS --derive Enumeration ${FIXTURES}/bare.rs STDOUT "Bare::A")
expect_run(unknown_derive 2 ARGS --derive Serialize ${FIXTURES}/bare.rs STDERR "unknown derive")
expect_run(missing_file 2 ARGS ${FIXTURES}/does-not-exist.rs STDERR "cannot read")
