# Files computed side by side give the output of files computed one after
# the other, byte for byte: records in the order of the files, each message
# on standard error after the records before it (both streams into one file,
# as on a terminal), the same exit status and the same drawings. The files
# span several groups, with unreadable, failing and noted files on both
# sides of group boundaries. Called with -DPROGRAM -DSOURCE -DOUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")

set(good example.dat spur-centre-distance.dat helical-backlash.dat shifted-transverse-backlash.dat out-of-range.dat)
foreach(name ${good} internal-wheel.dat short.dat not-a-number.dat not-meshing.dat)
  file(COPY_FILE "${SOURCE}/${name}" "${OUT}/data/${name}")
endforeach()
# 300 names: mostly good files, and at and beside 63/64 and 127/128 (the
# edges of groups of 64) a missing file, a short one, one that cannot mesh
# and an internal wheel without its cutter (a note).
set(files)
foreach(i RANGE 299)
  list(LENGTH good count)
  math(EXPR pick "${i} % ${count}")
  list(GET good ${pick} name)
  if(i EQUAL 63 OR i EQUAL 190)
    set(name missing-${i}.dat)
  elseif(i EQUAL 64 OR i EQUAL 250)
    set(name short.dat)
  elseif(i EQUAL 127)
    set(name not-meshing.dat)
  elseif(i EQUAL 128 OR i EQUAL 299)
    set(name internal-wheel.dat)
  elseif(i EQUAL 129)
    set(name not-a-number.dat)
  else()
    # Each drawn file needs its own name.
    file(COPY_FILE "${OUT}/data/${name}" "${OUT}/data/pair${i}.dat")
    set(name pair${i}.dat)
  endif()
  list(APPEND files ${name})
endforeach()

function(run jobs format tag)
  execute_process(COMMAND sh -c "\"$0\" \"$@\" > ${OUT}/${tag}.out 2>&1" "${PROGRAM}" --jobs ${jobs} --format ${format}
                          ${ARGN} ${names}
                  WORKING_DIRECTORY "${OUT}/data" TIMEOUT 120 RESULT_VARIABLE status)
  set(status_${tag} "${status}" PARENT_SCOPE)
endfunction()

set(names ${files})
foreach(format json text)
  run(1 ${format} ${format}1)
  foreach(jobs 2 3 8)
    run(${jobs} ${format} ${format}${jobs})
    if(NOT status_${format}${jobs} STREQUAL status_${format}1)
      message(FATAL_ERROR "${format}, --jobs ${jobs}: exit status ${status_${format}${jobs}}, alone ${status_${format}1}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${format}1.out" "${OUT}/${format}${jobs}.out"
                    RESULT_VARIABLE different)
    if(different)
      execute_process(COMMAND diff "${OUT}/${format}1.out" "${OUT}/${format}${jobs}.out")
      message(FATAL_ERROR "${format}: --jobs ${jobs} wrote other output than --jobs 1")
    endif()
  endforeach()
endforeach()
if(NOT status_json1 EQUAL 1)
  message(FATAL_ERROR "the run with missing and failing files gave exit status ${status_json1}")
endif()
# The merged output really holds what must stay in order.
file(READ "${OUT}/json1.out" merged)
string(FIND "${merged}" "{\"file\":\"pair62.dat\"" before)
string(FIND "${merged}" "missing-63.dat: The file missing-63.dat cannot be opened" message)
string(FIND "${merged}" "{\"file\":\"missing-63.dat\"" record)
string(FIND "${merged}" "{\"file\":\"pair298.dat\"" last)
if(before EQUAL -1 OR NOT before LESS message OR NOT message LESS record OR NOT record LESS last)
  message(FATAL_ERROR "json1: the records and messages are out of order")
endif()

# Drawings made side by side are those made one after the other (each name
# once: a name given twice would be drawn over itself, which is refused).
# The first 136 names span three groups, with both edges and the failing
# files beside them; more drawings would add time, not cases.
list(SUBLIST files 0 136 names)
list(REMOVE_DUPLICATES names)
run(1 text svg1 --svg ${OUT}/svg1)
run(3 text svg3 --svg ${OUT}/svg3)
file(GLOB drawings RELATIVE "${OUT}/svg1" "${OUT}/svg1/*")
file(GLOB drawings3 RELATIVE "${OUT}/svg3" "${OUT}/svg3/*")
list(LENGTH drawings drawn)
if(drawn LESS 260 OR NOT drawings STREQUAL drawings3)
  message(FATAL_ERROR "--svg: ${drawn} drawings alone, other names side by side")
endif()
foreach(name ${drawings})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/svg1/${name}" "${OUT}/svg3/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "--svg: ${name} differs side by side")
  endif()
endforeach()

# Standard input among many files is read in its place.
execute_process(COMMAND "${PROGRAM}" --jobs 4 --format csv ${files} - ${files}
                WORKING_DIRECTORY "${OUT}/data" INPUT_FILE "${SOURCE}/helical-backlash.dat" TIMEOUT 120
                OUTPUT_VARIABLE csv ERROR_QUIET)
# (After the last of the 300, internal-wheel.dat, and before the first again.)
string(REGEX MATCHALL "\n-," stdin "${csv}")
if(NOT csv MATCHES "\ninternal-wheel\\.dat,[^\n]*\n-,ok,[^\n]*\npair0\\.dat," OR NOT stdin STREQUAL "\n-,")
  message(FATAL_ERROR "standard input is not read between the two runs of the same files:\n${csv}")
endif()

# Standard input named twice is read once, by the first in the order, also
# where the second opens a group that starts beside the first's: at the end
# of the first group, and first in the second.
list(SUBLIST files 0 63 before)
list(SUBLIST files 100 80 after)
foreach(jobs 1 4)
  execute_process(COMMAND "${PROGRAM}" --jobs ${jobs} --format csv ${before} - - ${after}
                  WORKING_DIRECTORY "${OUT}/data" INPUT_FILE "${SOURCE}/helical-backlash.dat" TIMEOUT 120
                  OUTPUT_VARIABLE twice${jobs} ERROR_QUIET)
endforeach()
if(NOT twice1 MATCHES "\n-,ok,[^\n]*\n-,error," OR NOT twice4 STREQUAL twice1)
  message(FATAL_ERROR "standard input named twice, --jobs 4:\n${twice4}")
endif()

foreach(wrong 0 x 1025 "")
  execute_process(COMMAND "${PROGRAM}" --jobs "${wrong}" example.dat WORKING_DIRECTORY "${OUT}/data"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 2 OR NOT errors MATCHES "--jobs")
    message(FATAL_ERROR "--jobs \"${wrong}\": exit status ${status}: ${errors}")
  endif()
endforeach()

# Under a limit of the address space that one file after the other lives
# with, two at a time live with it too (their threads have small stacks).
# A build whose runtime reserves address space of its own (AddressSanitizer)
# runs under no such limit at all: then there is nothing to compare.
foreach(jobs 1 2)
  execute_process(COMMAND env JOBS=${jobs} sh -c "ulimit -v 25000 && \"$0\" \"$@\" > ${OUT}/limited-$JOBS.out 2>&1"
                          "${PROGRAM}" --jobs ${jobs} --format json ${files}
                  WORKING_DIRECTORY "${OUT}/data" TIMEOUT 120 RESULT_VARIABLE status_limited${jobs})
endforeach()
if(status_limited1 STREQUAL status_json1)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/json1.out" "${OUT}/limited-2.out"
                  RESULT_VARIABLE different)
  if(NOT status_limited2 STREQUAL status_json1 OR different)
    message(FATAL_ERROR "under ulimit -v 25000, --jobs 2 gave exit status ${status_limited2} and other output than --jobs 1")
  endif()
else()
  message(STATUS "no run under ulimit -v 25000 here (exit status ${status_limited1}): not compared")
endif()
