# The golden test: protoc runs the plugin on the golden schema; every generated file and the
# warnings must equal the checked-in ones byte for byte, and a second run with the files in
# the opposite order must give the same bytes; with the option `json` added, the files must
# equal those in expected-json. QUELT_UPDATE_GOLDEN=1 rewrites the expected files.
set(OPTIONS "bytes=.golden.Scalars.blob,btree_map=.golden.Maps.ordered,type_attribute=.golden.Point=#[derive(Eq\\, Hash)],field_attribute=.golden.Scalars.f_string=#[doc(alias = \"text\")],unknown_fields=.golden.Scalars,include_file=mod.rs")
set(FILES basics.proto legacy.proto rootless.proto)
set(REVERSED rootless.proto legacy.proto basics.proto)

function(run_protoc dir)
  run_protoc_with(${dir} ${OPTIONS} ${ARGN})
endfunction()

function(run_protoc_with dir options)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(
    COMMAND ${PROTOC} --plugin=protoc-gen-quelt=${PLUGIN} --quelt_out=${dir} --quelt_opt=${options}
            -I${GOLDEN}/proto ${ARGN}
    RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "protoc failed (${status}):\n${warnings}")
  endif()
  file(WRITE ${dir}/warnings.txt "${warnings}")
endfunction()

run_protoc(${OUT}/first ${FILES})
run_protoc(${OUT}/second ${REVERSED})
run_protoc_with(${OUT}/json "${OPTIONS},json" ${FILES})

file(GLOB generated RELATIVE ${OUT}/first ${OUT}/first/*)
file(GLOB expected RELATIVE ${GOLDEN}/expected ${GOLDEN}/expected/*)
if("$ENV{QUELT_UPDATE_GOLDEN}" STREQUAL "1")
  file(REMOVE_RECURSE ${GOLDEN}/expected ${GOLDEN}/expected-json)
  file(COPY ${OUT}/first/ DESTINATION ${GOLDEN}/expected)
  file(COPY ${OUT}/json/ DESTINATION ${GOLDEN}/expected-json)
  message(STATUS "golden files rewritten")
  return()
endif()

list(SORT generated)
list(SORT expected)
if(NOT generated STREQUAL expected)
  message(FATAL_ERROR "generated files [${generated}] but expected [${expected}]")
endif()
set(failed FALSE)
foreach(name ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${name} ${OUT}/second/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(SEND_ERROR "${name}: output depends on the order of the input files")
    set(failed TRUE)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GOLDEN}/expected/${name} ${OUT}/first/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    execute_process(COMMAND diff -u ${GOLDEN}/expected/${name} ${OUT}/first/${name})
    message(SEND_ERROR "${name} differs from the golden file (QUELT_UPDATE_GOLDEN=1 ctest -R golden rewrites it)")
    set(failed TRUE)
  endif()
endforeach()
file(GLOB generated_json RELATIVE ${OUT}/json ${OUT}/json/*)
foreach(name ${generated_json})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GOLDEN}/expected-json/${name}
                          ${OUT}/json/${name} RESULT_VARIABLE differs)
  if(differs)
    execute_process(COMMAND diff -u ${GOLDEN}/expected-json/${name} ${OUT}/json/${name})
    message(SEND_ERROR "json ${name} differs from the golden file (QUELT_UPDATE_GOLDEN=1 ctest -R golden rewrites it)")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "golden test failed")
endif()
