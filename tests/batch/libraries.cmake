# kelvo-batch loads Qt only for --report, whose painting runs in its helper
# program: the dynamic loader's own account of what it loads is read back for
# runs without --report, and for one with it, whose Qt must be loaded by the
# helper alone. Called with -DPROGRAM -DSOURCE -DOUT, and -DREPORT=ON when
# kelvo-batch writes reports.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(runs "--version" "example.dat" "--format|json|--svg|${OUT}/drawings|example.dat")
if(REPORT)
  list(APPEND runs "--report|${OUT}/report.pdf|example.dat")
endif()
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" args "${run}")
  execute_process(COMMAND env LD_DEBUG=files "LD_DEBUG_OUTPUT=${OUT}/loader" "${PROGRAM}" ${args}
                  WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "kelvo-batch ${args}: exit status ${status}: ${errors}")
  endif()
  # One account per process, named after its process id; kelvo-batch's is the
  # one that starts kelvo-batch itself.
  file(GLOB accounts "${OUT}/loader.*")
  set(own)
  foreach(account IN LISTS accounts)
    file(READ "${account}" text)
    if(text MATCHES "file=[^\n]*kelvo-batch-report")
      set(helper "${text}")
    else()
      set(own "${text}")
    endif()
  endforeach()
  file(REMOVE ${accounts})
  if(own STREQUAL "")
    message(FATAL_ERROR "kelvo-batch ${args}: the loader gave no account")
  endif()
  if(own MATCHES "file=[^\n]*libQt6")
    message(FATAL_ERROR "kelvo-batch ${args} loads Qt")
  endif()
  if(run MATCHES "--report" AND NOT helper MATCHES "file=[^\n]*libQt6Gui")
    message(FATAL_ERROR "kelvo-batch ${args}: the report was painted without Qt's painting")
  endif()
endforeach()
