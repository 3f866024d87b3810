# kelvo-batch as installed: the project installed into a prefix of its own,
# where kelvo-batch must find the helper that paints its reports beside it
# (not the one of the build tree). Called with -DBUILD -DSOURCE -DOUT -DPDFINFO
# -DBINDIR -DLIBEXECDIR.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${OUT}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(program "${OUT}/${BINDIR}/kelvo-batch")
set(helper "${OUT}/${LIBEXECDIR}/kelvo/kelvo-batch-report")
foreach(file "${program}" "${helper}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

function(report expected_status)
  file(REMOVE "${OUT}/report.pdf")
  execute_process(COMMAND "${program}" --report "${OUT}/report.pdf" example.dat WORKING_DIRECTORY "${SOURCE}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "installed kelvo-batch --report: exit status ${status}: ${errors}")
  endif()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

report(0)
execute_process(COMMAND "${PDFINFO}" "${OUT}/report.pdf" RESULT_VARIABLE status OUTPUT_VARIABLE info)
if(NOT status EQUAL 0 OR NOT info MATCHES "Pages: +2\n")
  message(FATAL_ERROR "the installed kelvo-batch wrote no whole report: ${info}")
endif()
# Without the installed helper the report fails, naming the helper it looked for.
file(RENAME "${helper}" "${helper}.away")
report(1)
string(FIND "${errors}" "${helper} cannot be started" named)
if(named LESS 0 OR EXISTS "${OUT}/report.pdf")
  message(FATAL_ERROR "without its helper: ${errors}")
endif()
file(REMOVE_RECURSE "${OUT}")
