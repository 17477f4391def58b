# Runs every benchmark program in turn; a failing one fails the run.
string(REPLACE "," ";" BENCHES "${BENCHES}")
foreach(bench ${BENCHES})
  message(STATUS "==== ${bench}")
  execute_process(COMMAND ${BENCH_DIR}/${bench} --benchmark_counters_tabular=true RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${bench} failed (${rc})")
  endif()
endforeach()
