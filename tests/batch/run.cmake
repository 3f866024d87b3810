# Runs kelvo-batch once and compares its standard output, standard error and
# exit status with the expected files of the case. Called by ctest as
#   cmake -DPROGRAM=... -DCASE=... -DARGS=a|b|c [-DINPUT=file] -DSOURCE=... -DBINARY=... -P run.cmake
# With the environment variable KELVO_UPDATE_GOLDEN=1 it writes the expected
# files instead (then review them with git diff).
string(REPLACE "|" ";" args "${ARGS}")
set(expected ${SOURCE}/expected/${CASE})
set(actual ${BINARY}/${CASE})
file(MAKE_DIRECTORY ${BINARY})
set(input_option)
if(INPUT)
  set(input_option INPUT_FILE ${SOURCE}/${INPUT})
endif()
# Relative names, so that the records name the files as a user would.
execute_process(COMMAND ${PROGRAM} ${args}
                WORKING_DIRECTORY ${SOURCE}
                ${input_option}
                OUTPUT_FILE ${actual}.stdout
                ERROR_FILE ${actual}.stderr
                RESULT_VARIABLE status)
file(WRITE ${actual}.status "${status}\n")

if("$ENV{KELVO_UPDATE_GOLDEN}" STREQUAL "1")
  foreach(part stdout stderr status)
    file(COPY_FILE ${actual}.${part} ${expected}.${part})
  endforeach()
  return()
endif()

set(failed)
foreach(part status stdout stderr)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected}.${part} ${actual}.${part}
                  RESULT_VARIABLE different)
  if(different)
    list(APPEND failed ${part})
    execute_process(COMMAND diff -u ${expected}.${part} ${actual}.${part})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "kelvo-batch ${args}: ${failed} differ from ${expected}.*")
endif()
