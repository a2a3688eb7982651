# The derives give the same bytes for the same input: random schemas from quelt-declgen, each
# expanded by two separate runs of quelt-expand, which must take every declaration.
# Invoked by ctest with -DDECLGEN=<tool> -DEXPAND=<tool> -DWORK=<dir>.

file(MAKE_DIRECTORY ${WORK})
foreach(seed 11 12 13)
  set(decls ${WORK}/decls-${seed}.rs)
  execute_process(COMMAND ${DECLGEN} --seed ${seed} --count 300 --rust ${decls}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quelt-declgen --seed ${seed}: exit status ${status}")
  endif()
  foreach(run 1 2)
    execute_process(COMMAND ${EXPAND} --raw ${decls} OUTPUT_FILE ${WORK}/expanded-${seed}-${run}.rs
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "seed ${seed}: quelt-expand refused a declaration:\n${err}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/expanded-${seed}-1.rs
                          ${WORK}/expanded-${seed}-2.rs RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "seed ${seed}: two expansions of ${decls} differ")
  endif()
endforeach()
