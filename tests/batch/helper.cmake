# kelvo-batch --report against report helpers that misbehave: one that exits
# with 0 having written nothing, one that hands back the data file's text, a
# PDF document cut short, one that never ends (also one that never reads its
# input, and one that closes its output and then waits), one that writes
# without end. kelvo-batch finds its helper relative to its own file, so a copy
# of it is run in a folder of its own with each fake helper where it looks.
# Each such run ends within its time with exit status 1 and says why, the old
# report stays byte for byte and nothing else is left beside it.
# Called with -DPROGRAM -DHELPER (the real helper) -DSOURCE -DOUT -DPDFINFO.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

get_filename_component(bin "${PROGRAM}" DIRECTORY)
file(RELATIVE_PATH helper_relative "${bin}" "${HELPER}")
set(tree "${OUT}/tree")
set(program "${tree}/bin/kelvo-batch")
set(helper "${tree}/bin/${helper_relative}")
cmake_path(NORMAL_PATH helper)
get_filename_component(helper_folder "${helper}" DIRECTORY)
file(MAKE_DIRECTORY "${tree}/bin" "${helper_folder}")
file(COPY_FILE "${PROGRAM}" "${program}")

# The copy with the real helper writes a whole report: the fakes below are
# found where the real one is.
file(COPY_FILE "${HELPER}" "${helper}")
execute_process(COMMAND "${program}" --report "${OUT}/real.pdf" example.dat WORKING_DIRECTORY "${SOURCE}"
                TIMEOUT 120 RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
execute_process(COMMAND "${PDFINFO}" "${OUT}/real.pdf" RESULT_VARIABLE info_status OUTPUT_VARIABLE info)
if(NOT status EQUAL 0 OR NOT info_status EQUAL 0 OR NOT info MATCHES "Pages: +2\n")
  message(FATAL_ERROR "the copy with the real helper: exit status ${status}: ${errors}${info}")
endif()

# The helper itself: a load case text it cannot read is refused before
# anything is painted, and one given twice is a usage error.
foreach(case refused twice)
  set(arguments --load-text "speed = fast")
  set(expected_status 1)
  set(expected_error "the report cannot be made: the load case is refused: ")
  if(case STREQUAL "twice")
    set(arguments --load-text "speed = 1500" --load-text "speed = 1500")
    set(expected_status 2)
    set(expected_error "Usage: kelvo-batch-report")
  endif()
  execute_process(COMMAND "${HELPER}" example.dat ${arguments} INPUT_FILE "${SOURCE}/example.dat" TIMEOUT 120
                  RESULT_VARIABLE status OUTPUT_VARIABLE written ERROR_VARIABLE errors)
  if(NOT status EQUAL expected_status OR NOT written STREQUAL "" OR NOT errors MATCHES "${expected_error}")
    message(FATAL_ERROR "the helper with a load case ${case}: exit status ${status}: ${errors}")
  endif()
endforeach()

# A data file of the largest size read (1 MiB): far more than a pipe holds.
file(READ "${SOURCE}/example.dat" example)
string(LENGTH "${example}" length)
math(EXPR padding "1048576 - ${length}")
string(REPEAT " " ${padding} spaces)
file(WRITE "${OUT}/mebibyte.dat" "${example}${spaces}")

function(fake body)
  file(WRITE "${helper}" "#!/bin/sh\n${body}\n")
  file(CHMOD "${helper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Each case: the helper's script, the data file, the time it is given, and
# what kelvo-batch must say after "its program HELPER ".
set(cases nothing unread_nothing data cut signal fails hangs hangs_unread closed_hangs flood)
set(nothing_script "cat > /dev/null; exit 0")
set(nothing_reason "wrote nothing")
set(unread_nothing_script "exit 0")
set(unread_nothing_data mebibyte.dat)
set(unread_nothing_reason "wrote nothing")
set(data_script "exec cat")
set(data_reason "wrote no whole PDF document")
set(cut_script "cat > /dev/null; head -c 5000 '${OUT}/real.pdf'")
set(cut_reason "wrote no whole PDF document")
set(signal_script "cat '${OUT}/real.pdf'; kill -9 $$")
set(signal_reason "ended by signal 9")
set(fails_script "cat '${OUT}/real.pdf'; exit 3")
set(fails_reason "failed")
set(hangs_script "cat > /dev/null; sleep 1000")
set(hangs_timeout 2)
set(hangs_reason "did not finish within 2 seconds and was stopped")
set(hangs_unread_script "sleep 1000")
set(hangs_unread_data mebibyte.dat)
set(hangs_unread_timeout 1)
set(hangs_unread_reason "did not finish within 1 second and was stopped")
set(closed_hangs_script "cat > /dev/null; cat '${OUT}/real.pdf'; exec >&-; sleep 1000")
set(closed_hangs_timeout 1.5)
set(closed_hangs_reason "did not finish within 1.5 seconds and was stopped")
set(flood_script "exec cat /dev/zero")
set(flood_reason "wrote more than 64 MiB, far more than a report, and was stopped")

foreach(case IN LISTS cases)
  fake("${${case}_script}")
  set(data example.dat)
  if(DEFINED ${case}_data)
    set(data "${OUT}/${${case}_data}")
  endif()
  set(timeout 20)
  if(DEFINED ${case}_timeout)
    set(timeout ${${case}_timeout})
  endif()
  set(folder "${OUT}/${case}")
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${folder}/old.pdf" "an old report\n")
  string(TIMESTAMP started "%s")
  # A helper that outlived its stop would keep standard error open, and this
  # run would wait for it to its own TIMEOUT.
  execute_process(COMMAND env KELVO_REPORT_TIMEOUT=${timeout} "${program}" --report "${folder}/old.pdf" "${data}"
                  WORKING_DIRECTORY "${SOURCE}" TIMEOUT 60 RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  string(TIMESTAMP ended "%s")
  math(EXPR took "${ended} - ${started}")
  file(READ "${folder}/old.pdf" kept)
  file(GLOB left RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
  set(expected "kelvo-batch: ${data}: ${folder}/old.pdf: the report cannot be made: its program ${helper} ${${case}_reason}\n")
  if(NOT status EQUAL 1 OR NOT errors STREQUAL expected OR NOT kept STREQUAL "an old report\n"
     OR NOT left STREQUAL "old.pdf" OR took GREATER 30)
    message(FATAL_ERROR "helper ${case}: exit status ${status} after ${took} s, left ${left}, old report "
                        "\"${kept}\":\n${errors}expected:\n${expected}")
  endif()
endforeach()

# A whole document followed by white space is a whole document, written byte
# for byte as the helper wrote it.
set(padded_script "cat > /dev/null; cat '${OUT}/real.pdf'; printf ' \\r\\n\\n'")
fake("${padded_script}")
execute_process(COMMAND sh -c "${padded_script}" INPUT_FILE "${SOURCE}/example.dat" OUTPUT_FILE "${OUT}/padded.pdf")
file(WRITE "${OUT}/padded/old.pdf" "an old report\n")
execute_process(COMMAND "${program}" --report "${OUT}/padded/old.pdf" example.dat WORKING_DIRECTORY "${SOURCE}"
                TIMEOUT 60 RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/padded.pdf" "${OUT}/padded/old.pdf"
                RESULT_VARIABLE different)
file(GLOB left RELATIVE "${OUT}/padded" "${OUT}/padded/*" "${OUT}/padded/.*")
if(NOT status EQUAL 0 OR different OR NOT left STREQUAL "old.pdf")
  message(FATAL_ERROR "a whole document with white space after it: exit status ${status}, left ${left}: ${errors}")
endif()
file(REMOVE_RECURSE "${OUT}")
