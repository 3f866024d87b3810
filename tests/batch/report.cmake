# kelvo-batch --report: the PDF report of one data file, read back with
# pdftotext and compared with the expected text (the date masked), checked for
# A4 and at most two pages (three with the rating of a load case); and the
# cases that write no report.
# With KELVO_UPDATE_GOLDEN=1 the expected texts are written instead.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

function(check_report case)
  set(pages "[12]")
  if(ARGC GREATER 1)
    set(pages "${ARGV1}")
  endif()
  set(pdf "${OUT}/${case}.pdf")
  execute_process(COMMAND "${PDFINFO}" "${pdf}" OUTPUT_VARIABLE info RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT info MATCHES "\\(A4\\)" OR NOT info MATCHES "Pages: +${pages}\n")
    message(FATAL_ERROR "${case}: not an A4 document of ${pages} pages: ${info}")
  endif()
  # Two pages of text and drawings: a report of a megabyte carries the
  # drawings' dashes or points one by one.
  file(SIZE "${pdf}" bytes)
  if(bytes GREATER 300000)
    message(FATAL_ERROR "${case}: ${bytes} bytes, far more than two pages need")
  endif()
  execute_process(COMMAND "${PDFTOTEXT}" -layout "${pdf}" - OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${case}: pdftotext failed")
  endif()
  string(REGEX REPLACE "Date( +)[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]" "Date\\1YYYY-MM-DD hh:mm"
         text "${text}")
  set(expected "${SOURCE}/expected/report_${case}.txt")
  file(WRITE "${OUT}/${case}.txt" "${text}")
  if("$ENV{KELVO_UPDATE_GOLDEN}" STREQUAL "1")
    file(WRITE "${expected}" "${text}")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected}" "${OUT}/${case}.txt" RESULT_VARIABLE different)
  if(different)
    execute_process(COMMAND diff -u "${expected}" "${OUT}/${case}.txt")
    message(FATAL_ERROR "${case}: the report's text differs from ${expected}")
  endif()
endfunction()

function(run expected_status)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "kelvo-batch ${ARGN}: exit status ${status}, expected ${expected_status}: ${errors}")
  endif()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# Reports of files that compute: a helical pair with warnings, an internal
# wheel with its cutter, a file read from standard input.
run(0 --report "${OUT}/example.pdf" example.dat)
check_report(example)
run(0 --cutter 25 0.1 --report "${OUT}/internal.pdf" internal-wheel.dat)
check_report(internal)
execute_process(COMMAND "${PROGRAM}" --report "${OUT}/stdin.pdf" - INPUT_FILE "${SOURCE}/helical-backlash.dat"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "standard input: exit status ${status}: ${errors}")
endif()
check_report(stdin)

# Rated: under --load (the wheel does not hold; an internal wheel is not
# rated, its pinion is), and under NAME.load beside the data file; the rating
# is a third page. On standard input only --load counts.
run(0 --load overloaded.load --report "${OUT}/rated-load.pdf" helical-backlash.dat)
check_report(rated-load 3)
run(0 --load overloaded.load --cutter 25 0.1 --report "${OUT}/rated-internal.pdf" internal-wheel.dat)
check_report(rated-internal 3)
run(0 --report "${OUT}/rated-beside.pdf" rated-helical.dat)
check_report(rated-beside 3)
foreach(case rated-load rated-internal rated-beside)
  file(READ "${OUT}/${case}.txt" text)
  if(NOT text MATCHES "Tooth-root strength \\(ISO 6336-3\\)" OR NOT text MATCHES "SF ≥ SFmin = 1.4 +(holds|does not hold)")
    message(FATAL_ERROR "${case}: no rating in the report: ${text}")
  endif()
endforeach()
file(READ "${OUT}/rated-load.txt" text)
if(NOT text MATCHES "SF ≥ SFmin = 1.4 +does not hold +does not hold\n" OR NOT text MATCHES "Power +P +40.0 entered")
  message(FATAL_ERROR "rated-load: not the load case of --load")
endif()
file(READ "${OUT}/rated-internal.txt" text)
if(NOT text MATCHES "SF ≥ SFmin = 1.4 +does not hold +not rated\n" OR NOT text MATCHES "Wheel not rated: it is an internal gear")
  message(FATAL_ERROR "rated-internal: the internal wheel is not said to be unrated")
endif()
file(READ "${OUT}/rated-beside.txt" text)
if(NOT text MATCHES "SF ≥ SFmin = 1.4 +holds +holds\n" OR NOT text MATCHES "Power +P +5.0 entered")
  message(FATAL_ERROR "rated-beside: not the load case beside the data file")
endif()
execute_process(COMMAND "${PROGRAM}" --load overloaded.load --report "${OUT}/rated-stdin.pdf" -
                INPUT_FILE "${SOURCE}/helical-backlash.dat" WORKING_DIRECTORY "${SOURCE}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rated standard input: exit status ${status}: ${errors}")
endif()
check_report(rated-stdin 3)

# No report: a file that does not compute, a folder that does not exist, and
# more than one file.
run(1 --report "${OUT}/not-meshing.pdf" not-meshing.dat)
if(EXISTS "${OUT}/not-meshing.pdf" OR NOT errors MATCHES "no report written")
  message(FATAL_ERROR "a file that does not compute: ${errors}")
endif()
run(1 --report "${OUT}/missing/x.pdf" example.dat)
if(NOT errors MATCHES "the report cannot be written" OR EXISTS "${OUT}/missing")
  message(FATAL_ERROR "a folder that does not exist: ${errors}")
endif()
run(2 --report "${OUT}/two.pdf" example.dat helical-backlash.dat)
if(EXISTS "${OUT}/two.pdf" OR NOT errors MATCHES "one FILE")
  message(FATAL_ERROR "two files: ${errors}")
endif()
# The report named as the data file itself: refused, the data file kept.
file(COPY_FILE "${SOURCE}/example.dat" "${OUT}/pair.dat")
run(2 --report "${OUT}/pair.dat" "${OUT}/pair.dat")
file(READ "${OUT}/pair.dat" kept)
file(READ "${SOURCE}/example.dat" original)
if(NOT errors MATCHES "would overwrite the data file" OR NOT kept STREQUAL original)
  message(FATAL_ERROR "the report over its own data file: ${errors}")
endif()
# Also when the data file comes on standard input, named directly or through a link.
file(CREATE_LINK pair.dat "${OUT}/pair-link.pdf" SYMBOLIC)
foreach(target pair.dat pair-link.pdf)
  execute_process(COMMAND "${PROGRAM}" --report "${OUT}/${target}" - INPUT_FILE "${OUT}/pair.dat"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  file(READ "${OUT}/pair.dat" kept)
  if(NOT status EQUAL 2 OR NOT errors MATCHES "would overwrite the data file" OR NOT kept STREQUAL original)
    message(FATAL_ERROR "the report ${target} over its data file on standard input: ${status}: ${errors}")
  endif()
endforeach()
# A named pipe, also behind a link, is not replaced by the report.
execute_process(COMMAND mkfifo "${OUT}/pipe.pdf")
file(CREATE_LINK "${OUT}/pipe.pdf" "${OUT}/link.pdf" SYMBOLIC)
foreach(target pipe.pdf link.pdf)
  run(1 --report "${OUT}/${target}" example.dat)
  if(NOT errors MATCHES "not a regular file")
    message(FATAL_ERROR "a report over ${target}: ${errors}")
  endif()
endforeach()
execute_process(COMMAND test -p "${OUT}/pipe.pdf" RESULT_VARIABLE not_a_pipe)
if(not_a_pipe)
  message(FATAL_ERROR "the named pipe was replaced")
endif()
file(GLOB leftovers LIST_DIRECTORIES true "${OUT}/.*")
if(leftovers)
  message(FATAL_ERROR "half-written reports left: ${leftovers}")
endif()

# Reports under the longest names a folder takes (250 characters, and 255
# bytes, the most a name may have) are written; under a file size limit a
# write fails, keeps the old report byte for byte and leaves no temporary file.
foreach(length 250 255)
  math(EXPR stem_length "${length} - 4")
  string(REPEAT "r" ${stem_length} stem)
  set(folder "${OUT}/long-${length}")
  file(MAKE_DIRECTORY "${folder}")
  run(0 --report "${folder}/${stem}.pdf" example.dat)
  file(GLOB written RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
  execute_process(COMMAND "${PDFINFO}" "${folder}/${stem}.pdf" RESULT_VARIABLE status OUTPUT_VARIABLE info)
  if(NOT written STREQUAL "${stem}.pdf" OR NOT status EQUAL 0 OR NOT info MATCHES "Pages: +2\n")
    message(FATAL_ERROR "a report under a ${length}-byte name: written ${written}: ${info}")
  endif()
  file(WRITE "${folder}/${stem}.pdf" "an old report\n")
  execute_process(COMMAND env --default-signal=XFSZ prlimit --fsize=1000 "${PROGRAM}" --report "${folder}/${stem}.pdf"
                          example.dat
                  WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  file(READ "${folder}/${stem}.pdf" kept)
  file(GLOB left RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
  if(NOT status EQUAL 1 OR NOT errors MATCHES "the report cannot be written: File too large"
     OR NOT kept STREQUAL "an old report\n" OR NOT left STREQUAL "${stem}.pdf")
    message(FATAL_ERROR "a report under a ${length}-byte name and a file size limit: exit status ${status}, "
                        "left ${left}: ${errors}")
  endif()
endforeach()
