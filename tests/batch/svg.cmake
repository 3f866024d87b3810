# kelvo-batch --svg: each computed file's two teeth drawn by the SVG contract
# (ids of the marked elements, millimetres), and a folder that cannot be made.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${PROGRAM}" --format csv --cutter 25 0 --svg "${OUT}/drawings"
                        spur-centre-distance.dat internal-wheel.dat not-meshing.dat
                WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
# The file that does not mesh fails, and gets no drawing.
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1: ${errors}")
endif()
file(GLOB drawn RELATIVE "${OUT}/drawings" "${OUT}/drawings/*")
list(SORT drawn)
set(expected internal-wheel-pinion.svg internal-wheel-wheel.svg spur-centre-distance-pinion.svg
             spur-centre-distance-wheel.svg)
if(NOT drawn STREQUAL expected)
  message(FATAL_ERROR "drawn: ${drawn}")
endif()
foreach(name IN LISTS expected)
  file(READ "${OUT}/drawings/${name}" svg)
  # The internal wheel's tip passes the pinion's T1: the pinion has no dNf,
  # and nothing of it is drawn.
  set(active dNf)
  set(activeIds active-profile-start active-profile-start-point)
  if(name STREQUAL "internal-wheel-pinion.svg")
    foreach(id IN LISTS activeIds)
      if(svg MATCHES "id=\"${id}\"")
        message(FATAL_ERROR "${name} draws ${id}, which does not exist")
      endif()
    endforeach()
    if(svg MATCHES ">dNf</text>")
      message(FATAL_ERROR "${name} names dNf, which does not exist")
    endif()
    set(active "")
    set(activeIds "")
  endif()
  foreach(id outline critical-chord load-line moment-arm fillet-circle tip-circle root-circle form-circle
             form-point ${activeIds})
    if(NOT svg MATCHES "id=\"${id}\"")
      message(FATAL_ERROR "${name} has no element ${id}")
    endif()
  endforeach()
  # Every circle named; dNf and dFf also beside the flank (the internal
  # wheel's dFf is known from its cutter).
  foreach(symbol dan den dn dbn dfn dFf ${active})
    if(NOT svg MATCHES "class=\"circle-label\"[^>]*>${symbol}</text>")
      message(FATAL_ERROR "${name} does not name the circle ${symbol}")
    endif()
  endforeach()
  foreach(symbol dFf ${active})
    if(NOT svg MATCHES "class=\"flank-label\"[^>]*>${symbol}</text>")
      message(FATAL_ERROR "${name} does not mark ${symbol} on the flank")
    endif()
  endforeach()
  if(NOT svg MATCHES "width=\"[0-9.]+mm\"")
    message(FATAL_ERROR "${name} is not drawn in millimetres")
  endif()
endforeach()

# A folder that cannot be made: usage is fine, the run is not.
file(WRITE "${OUT}/plain-file" "")
execute_process(COMMAND "${PROGRAM}" --svg "${OUT}/plain-file" spur-centre-distance.dat
                WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES "cannot be made")
  message(FATAL_ERROR "exit status ${status}: ${errors}")
endif()

# Two files of one name would be drawn under the same names: the run is
# refused before anything is written, naming both.
file(MAKE_DIRECTORY "${OUT}/a" "${OUT}/b")
foreach(folder a b)
  file(COPY_FILE "${SOURCE}/example.dat" "${OUT}/${folder}/x.dat")
endforeach()
file(COPY_FILE "${SOURCE}/example.dat" "${OUT}/stdin.dat")
set(pairs "a/x.dat|b/x.dat" "-|stdin.dat" "a/x.dat|a/x.dat")
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" files "${pair}")
  execute_process(COMMAND "${PROGRAM}" --svg "${OUT}/same" ${files}
                  WORKING_DIRECTORY "${OUT}" INPUT_FILE "${SOURCE}/example.dat"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
  list(GET files 0 first)
  list(GET files 1 second)
  string(FIND "${errors}" "--svg: ${first} and ${second} would both be drawn as" named)
  if(NOT status EQUAL 2 OR named LESS 0 OR NOT out STREQUAL "" OR EXISTS "${OUT}/same")
    message(FATAL_ERROR "${pair}: exit status ${status}: ${errors}")
  endif()
endforeach()
