# kelvo-batch against real faults: a named pipe and a link to a device as
# input refuse at once instead of blocking, and a full disk for the output is
# reported with exit status 1.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND mkfifo "${OUT}/pipe.dat" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
file(CREATE_LINK /dev/zero "${OUT}/zero.dat" SYMBOLIC)
execute_process(COMMAND "${PROGRAM}" "${OUT}/pipe.dat" "${OUT}/zero.dat" "${SOURCE}/example.dat"
                TIMEOUT 20 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1: ${errors}")
endif()
foreach(name pipe zero)
  if(NOT errors MATCHES "${name}.dat cannot be opened: it is not a regular file")
    message(FATAL_ERROR "${name}: ${errors}")
  endif()
endforeach()
if(NOT out MATCHES "Tooth Form Factor")
  message(FATAL_ERROR "the good file was not computed: ${out}")
endif()

if(EXISTS /dev/full)
  execute_process(COMMAND "${PROGRAM}" "${SOURCE}/example.dat" OUTPUT_FILE /dev/full
                  TIMEOUT 20 RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 1 OR NOT errors MATCHES "the results cannot be written")
    message(FATAL_ERROR "full disk: exit status ${status}: ${errors}")
  endif()
endif()

# The README promises data files of up to 1 MiB: one of exactly 1,048,576
# bytes (the example and spaces after it) is computed, one byte more refused.
file(READ "${SOURCE}/example.dat" example)
string(LENGTH "${example}" length)
math(EXPR padding "1048576 - ${length}")
string(REPEAT " " ${padding} spaces)
file(WRITE "${OUT}/mebibyte.dat" "${example}${spaces}")
file(WRITE "${OUT}/over.dat" "${example}${spaces} ")
file(SIZE "${OUT}/mebibyte.dat" size)
if(NOT size EQUAL 1048576)
  message(FATAL_ERROR "the 1 MiB file holds ${size} bytes")
endif()
execute_process(COMMAND "${PROGRAM}" "${OUT}/mebibyte.dat" "${OUT}/over.dat" TIMEOUT 20 RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT out MATCHES "mebibyte.dat\n +Pinion +Wheel\n +Tooth Form Factor"
   OR errors MATCHES "mebibyte.dat" OR NOT errors MATCHES "over.dat cannot be opened")
  message(FATAL_ERROR "1 MiB and one byte more: exit status ${status}:\n${out}\n${errors}")
endif()

# Drawings under the longest names a folder takes (the pinion's drawing of 250
# characters, and of 255 bytes, the most a name may have) are written; a run
# under a file size limit then fails, keeps them byte for byte and leaves no
# temporary file beside them.
foreach(pinion_length 250 255)
  math(EXPR stem_length "${pinion_length} - 11")
  string(REPEAT "p" ${stem_length} stem)
  set(folder "${OUT}/long-${pinion_length}")
  file(MAKE_DIRECTORY "${folder}/drawings")
  file(COPY_FILE "${SOURCE}/example.dat" "${folder}/${stem}.dat")
  execute_process(COMMAND "${PROGRAM}" --svg drawings "${stem}.dat" WORKING_DIRECTORY "${folder}"
                  TIMEOUT 20 RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  file(GLOB written RELATIVE "${folder}/drawings" "${folder}/drawings/*" "${folder}/drawings/.*")
  if(NOT status EQUAL 0 OR NOT written STREQUAL "${stem}-pinion.svg;${stem}-wheel.svg")
    message(FATAL_ERROR "drawings of a ${pinion_length}-byte name: exit status ${status}, written ${written}: ${errors}")
  endif()
  foreach(gear pinion wheel)
    file(READ "${folder}/drawings/${stem}-${gear}.svg" ${gear}_before)
    if(NOT ${gear}_before MATCHES "</svg>\n$")
      message(FATAL_ERROR "the ${gear}'s drawing of a ${pinion_length}-byte name is not whole")
    endif()
  endforeach()
  execute_process(COMMAND env --default-signal=XFSZ prlimit --fsize=1000 "${PROGRAM}" --svg drawings "${stem}.dat"
                  WORKING_DIRECTORY "${folder}" TIMEOUT 20 RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  file(GLOB left RELATIVE "${folder}/drawings" "${folder}/drawings/*" "${folder}/drawings/.*")
  if(NOT status EQUAL 1 OR NOT errors MATCHES "${stem}-pinion.svg: File too large"
     OR NOT errors MATCHES "${stem}-wheel.svg: File too large" OR NOT left STREQUAL written)
    message(FATAL_ERROR "drawings of a ${pinion_length}-byte name under a file size limit: exit status ${status}, "
                        "left ${left}: ${errors}")
  endif()
  foreach(gear pinion wheel)
    file(READ "${folder}/drawings/${stem}-${gear}.svg" after)
    if(NOT after STREQUAL ${gear}_before)
      message(FATAL_ERROR "the ${gear}'s drawing of a ${pinion_length}-byte name was changed by a failed run")
    endif()
  endforeach()
endforeach()

# Load cases that are no regular files: a named pipe as NAME.load beside a
# data file is that file's error at once instead of a wait, and as --load a
# usage error before anything is computed.
file(MAKE_DIRECTORY "${OUT}/load")
file(COPY_FILE "${SOURCE}/helical-backlash.dat" "${OUT}/load/piped.dat")
execute_process(COMMAND mkfifo "${OUT}/load/piped.load" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
execute_process(COMMAND "${PROGRAM}" --format csv "${OUT}/load/piped.dat" "${SOURCE}/example.dat"
                TIMEOUT 20 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES "piped.dat: The load case [^\n]*piped.load is refused: it is not a regular file"
   OR NOT out MATCHES "\n[^\n]*piped.dat,error," OR NOT out MATCHES "example.dat,ok,")
  message(FATAL_ERROR "a named pipe beside a data file: exit status ${status}:\n${out}\n${errors}")
endif()
execute_process(COMMAND "${PROGRAM}" --load "${OUT}/load/piped.load" "${SOURCE}/example.dat"
                TIMEOUT 20 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 2 OR NOT errors MATCHES "--load [^\n]*piped.load: it is not a regular file" OR NOT out STREQUAL "")
  message(FATAL_ERROR "a named pipe as --load: exit status ${status}:\n${out}\n${errors}")
endif()

# A load case cut short in the middle of a key is refused on that line.
file(READ "${SOURCE}/rated-helical.load" whole)
string(FIND "${whole}" "application-factor" at)
math(EXPR cut "${at} + 5")
string(SUBSTRING "${whole}" 0 ${cut} truncated)
string(REGEX MATCHALL "\n" breaks "${truncated}")
list(LENGTH breaks line)
math(EXPR line "${line} + 1")
file(WRITE "${OUT}/load/cut.load" "${truncated}")
execute_process(COMMAND "${PROGRAM}" --load "${OUT}/load/cut.load" "${SOURCE}/example.dat"
                TIMEOUT 20 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 2 OR NOT errors MATCHES "cut.load: line ${line}: no '=' between a key and a value\n"
   OR NOT out STREQUAL "")
  message(FATAL_ERROR "a load case cut short on line ${line}: exit status ${status}:\n${out}\n${errors}")
endif()
