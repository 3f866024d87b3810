# kelvo-batch against sweeps that would never end and against a real limit of
# the address space (ulimit -v): sweeps refused before anything is computed,
# a long sweep written as it is made, many files side by side, and a file
# that runs out of memory reported on its own. Called with -DPROGRAM -DSOURCE
# -DOUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

# Sweeps whose points would never pass TO, or far beyond any meaningful x1:
# refused at once as usage errors.
foreach(sweep 1e300:1e300:1 1e17:1e17:0.0001 0:1e308:1e303 0:10:0.0001 -1.0001:0:0.1 0:1.5001:0.1)
  execute_process(COMMAND "${PROGRAM}" --format csv --sweep-shift ${sweep} "${SOURCE}/helical-backlash.dat"
                  TIMEOUT 10 RESULT_VARIABLE status OUTPUT_VARIABLE records ERROR_VARIABLE errors)
  if(NOT status EQUAL 2 OR NOT records STREQUAL "" OR NOT errors MATCHES "--sweep-shift: (FROM|TO) [^\n]* lies outside -1 \\.\\.\\. 1\\.5")
    message(FATAL_ERROR "--sweep-shift ${sweep}: exit status ${status}, ${errors}")
  endif()
endforeach()

# The largest sweep there is: x1 from -1 to 1.5 by 0.0001, both ends included.
# Its last points, from x1 = 1.3309, are error records: the pinion's tip is
# pointed there.
execute_process(COMMAND "${PROGRAM}" --format csv --sweep-shift -1:1.5:0.0001 "${SOURCE}/helical-backlash.dat"
                TIMEOUT 120 RESULT_VARIABLE status OUTPUT_FILE "${OUT}/largest.csv")
file(STRINGS "${OUT}/largest.csv" lines ENCODING UTF-8)
list(LENGTH lines count)
list(GET lines 1 first)
list(GET lines -1 last)
if(NOT status EQUAL 1 OR NOT count EQUAL 25002 OR NOT first MATCHES "^[^,]*,-1,1,ok," OR NOT last MATCHES "^[^,]*,1\\.5,-1\\.5,error,")
  message(FATAL_ERROR "-1:1.5:0.0001: exit status ${status}, ${count} lines from\n${first}\nto\n${last}")
endif()

# Nothing to test where the limit cannot be set: a build whose runtime
# reserves address space of its own (AddressSanitizer) does not start under it.
execute_process(COMMAND sh -c "ulimit -v 40000 && \"$0\" --version" "${PROGRAM}" RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(STATUS "kelvo-batch does not start under ulimit -v 40000 here (exit status ${status}): not tested")
  return()
endif()

# Runs the program under a limit of the address space (KiB), standard output
# and standard error into files of the tag.
function(limited limit tag)
  execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$@\" > ${OUT}/${tag}.out 2> ${OUT}/${tag}.err"
                          "${PROGRAM}" ${ARGN}
                  WORKING_DIRECTORY "${SOURCE}" TIMEOUT 300 RESULT_VARIABLE status)
  set(status_${tag} "${status}" PARENT_SCOPE)
endfunction()

function(same tag reference)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${tag}.out" "${OUT}/${reference}.out"
                  RESULT_VARIABLE different)
  if(different)
    set(same_${tag} FALSE PARENT_SCOPE)
  else()
    set(same_${tag} TRUE PARENT_SCOPE)
  endif()
endfunction()

# A sweep's JSON of 180 MB needs no more memory than one record: written as
# it is made, byte for byte as without a limit.
limited(1000000000 sweep --format json --sweep-shift -1:1.5:0.0001 helical-backlash.dat)
limited(25000 sweep-limited --format json --sweep-shift -1:1.5:0.0001 helical-backlash.dat)
same(sweep-limited sweep)
if(NOT status_sweep-limited STREQUAL status_sweep OR NOT same_sweep-limited)
  message(FATAL_ERROR "the sweep under ulimit -v 25000: exit status ${status_sweep-limited}, alone ${status_sweep}, same output: ${same_sweep-limited}")
endif()

# 2,400 files on 16 workers: under a limit that one worker lives with, the
# run ends as --jobs 1 does, or says "out of memory" with exit status 1 and
# whole records only; never aborted.
set(names)
foreach(i RANGE 479)
  list(APPEND names example.dat spur-centre-distance.dat helical-backlash.dat shifted-transverse-backlash.dat
       out-of-range.dat)
endforeach()
limited(40000 alone --jobs 1 --format json ${names})
if(NOT status_alone EQUAL 0)
  message(FATAL_ERROR "--jobs 1 under ulimit -v 40000: exit status ${status_alone}")
endif()
foreach(round 1 2 3)
  limited(40000 jobs16 --jobs 16 --format json ${names})
  same(jobs16 alone)
  file(READ "${OUT}/jobs16.err" errors)
  if(status_jobs16 EQUAL 0 AND same_jobs16)
    continue()
  endif()
  file(STRINGS "${OUT}/jobs16.out" records)
  foreach(record ${records})
    if(NOT record MATCHES "^{\"file\":\".*}$")
      message(FATAL_ERROR "--jobs 16 under ulimit -v 40000 wrote a broken record: ${record}")
    endif()
  endforeach()
  if(NOT status_jobs16 EQUAL 1 OR NOT errors MATCHES "out of memory")
    message(FATAL_ERROR "--jobs 16 under ulimit -v 40000: exit status ${status_jobs16}, ${errors}")
  endif()
endforeach()

# A file that runs out of memory on its own: standard input, read into a
# megabyte, under a limit just above what a file read from disk needs. It is
# reported with an error record, and the next file is still computed.
set(limit 0)
foreach(kib RANGE 2048 40000 256)
  limited(${kib} probe --format csv example.dat)
  if(status_probe EQUAL 0)
    set(limit ${kib})
    break()
  endif()
endforeach()
execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$@\"" "${PROGRAM}" --format csv - example.dat
                WORKING_DIRECTORY "${SOURCE}" INPUT_FILE "${SOURCE}/helical-backlash.dat" TIMEOUT 60
                RESULT_VARIABLE status OUTPUT_VARIABLE records ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(STATUS "standard input was read under ulimit -v ${limit}: no file ran out of memory")
elseif(NOT status EQUAL 1 OR NOT errors STREQUAL "kelvo-batch: -: out of memory\n" OR
       NOT records MATCHES "\n-,error,,*out of memory,\nexample\\.dat,ok,[^\n]*\n$")
  message(FATAL_ERROR "standard input under ulimit -v ${limit}: exit status ${status}\n${records}\n${errors}")
endif()
