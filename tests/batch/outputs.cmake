# kelvo-batch's outputs against real faults: standard output that cannot be
# written (a full disk, a closed descriptor, a pipe nobody reads, a file size
# limit), drawings and reports under a file size limit, names beside the
# targets that a fixed temporary name would have hit, and runs at the same
# time on one report. Called with -DPROGRAM -DSOURCE -DOUT, and -DPDFINFO when
# kelvo-batch writes reports.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

# Runs kelvo-batch through sh in the folder of the data files; the script
# gets the program as $0 and its arguments as "$@". Sets status and errors.
function(run_sh script)
  # Whatever the caller ignores: the program's own handling is what counts.
  execute_process(COMMAND env --default-signal=XFSZ,PIPE sh -c "${script}" "${PROGRAM}" ${ARGN}
                  WORKING_DIRECTORY "${SOURCE}" TIMEOUT 300
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  set(status "${status}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# The names in folder, hidden ones included, sorted.
function(listing folder variable)
  file(GLOB names RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
  list(SORT names)
  set(${variable} "${names}" PARENT_SCOPE)
endfunction()

function(check_drawings folder)
  foreach(gear pinion wheel)
    file(READ "${folder}/example-${gear}.svg" svg)
    if(NOT svg MATCHES "^<\\?xml" OR NOT svg MATCHES "</svg>\n$" OR svg MATCHES "Tooth Form Factor")
      message(FATAL_ERROR "${folder}/example-${gear}.svg is no whole drawing")
    endif()
  endforeach()
endfunction()

function(check_report pdf)
  execute_process(COMMAND "${PDFINFO}" "${pdf}" RESULT_VARIABLE status OUTPUT_VARIABLE info ERROR_VARIABLE problems)
  if(NOT status EQUAL 0 OR NOT problems STREQUAL "" OR NOT info MATCHES "Pages: +2\n")
    message(FATAL_ERROR "${pdf} is no whole report: ${info}${problems}")
  endif()
endfunction()

# Standard output that cannot be written fails the run with the reason of the
# write that failed, whatever else the run wrote; the drawings and the report
# are still written whole, and not into standard output's descriptor.
set(sinks full closed unread limited)
set(full_script [[exec "$0" "$@" > /dev/full]])
set(full_reason "No space left on device")
set(closed_script [[exec "$0" "$@" >&-]])
set(closed_reason "Bad file descriptor")
# A pipe whose reader has gone, with SIGPIPE ignored as a caller may leave it.
set(unread_script [[trap '' PIPE; rm -f unread; mkfifo unread; exec 3<>unread 4>unread 3<&-; exec "$0" "$@" >&4 4>&-]])
set(unread_reason "Broken pipe")
# Below even the version's line; drawings and reports fail too, and say so.
set(limited_script [[exec prlimit --fsize=10 "$0" "$@" > limited.txt]])
set(limited_reason "File too large")
set(runs plain svg version)
set(plain_args example.dat helical-backlash.dat)
set(svg_args --format json --svg "${OUT}/drawings" example.dat)
set(version_args --version)
if(PDFINFO)
  list(APPEND runs report)
  set(report_args --report "${OUT}/report.pdf" example.dat)
endif()
foreach(sink IN LISTS sinks)
  foreach(run IN LISTS runs)
    file(REMOVE_RECURSE "${OUT}/drawings" "${OUT}/report.pdf")
    # The folder of the pipe and the limited file: OUT, not the sources.
    string(REPLACE "unread" "${OUT}/unread" script "${${sink}_script}")
    string(REPLACE "limited.txt" "${OUT}/limited.txt" script "${script}")
    run_sh("${script}" ${${run}_args})
    if(NOT status EQUAL 1 OR NOT errors MATCHES "cannot be written: ${${sink}_reason}\n")
      message(FATAL_ERROR "${run}, standard output ${sink}: exit status ${status}: ${errors}")
    endif()
    if(sink STREQUAL "limited")
      continue()
    elseif(run STREQUAL "svg")
      check_drawings("${OUT}/drawings")
    elseif(run STREQUAL "report")
      check_report("${OUT}/report.pdf")
    endif()
  endforeach()
endforeach()

# A file size limit: each write past it fails and is reported, the run goes
# on, and nothing half-written is left; an old report stays as it was.
set(limit_folder "${OUT}/limit")
file(MAKE_DIRECTORY "${limit_folder}")
set(limit [[exec prlimit --fsize=1000 "$0" "$@"]])
run_sh("${limit}" --svg "${limit_folder}" example.dat)
if(NOT status EQUAL 1 OR NOT errors MATCHES "example-pinion.svg: File too large"
   OR NOT errors MATCHES "example-wheel.svg: File too large")
  message(FATAL_ERROR "drawings under a file size limit: exit status ${status}: ${errors}")
endif()
if(PDFINFO)
  file(WRITE "${limit_folder}/old.pdf" "an old report\n")
  run_sh("${limit}" --report "${limit_folder}/old.pdf" example.dat)
  file(READ "${limit_folder}/old.pdf" kept)
  if(NOT status EQUAL 1 OR NOT errors MATCHES "the report cannot be written: File too large"
     OR NOT kept STREQUAL "an old report\n")
    message(FATAL_ERROR "a report under a file size limit: exit status ${status}: ${errors}")
  endif()
endif()
listing("${limit_folder}" left)
if(PDFINFO)
  set(expected old.pdf)
else()
  set(expected "")
endif()
if(NOT left STREQUAL expected)
  message(FATAL_ERROR "left under a file size limit: ${left}")
endif()

# Names a fixed temporary name would take: a named pipe (opening it would
# hang), a user's own file (it would be replaced or deleted) and a link to
# another file (it would be written through). All stay as they are.
set(names_folder "${OUT}/names")
file(MAKE_DIRECTORY "${names_folder}")
file(WRITE "${names_folder}/victim.txt" "the user's own file\n")
execute_process(COMMAND mkfifo "${names_folder}/example-pinion.svg.part" "${names_folder}/report.pdf.part"
                RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
file(CREATE_LINK victim.txt "${names_folder}/example-wheel.svg.part" SYMBOLIC)
file(WRITE "${names_folder}/notes.pdf.part" "the user's notes\n")
file(WRITE "${names_folder}/.example-pinion.svg" "a hidden file of the user's\n")
run_sh([[exec "$0" "$@" > /dev/null]] --svg "${names_folder}" example.dat)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drawings beside odd names: exit status ${status}: ${errors}")
endif()
check_drawings("${names_folder}")
set(expected .example-pinion.svg example-pinion.svg example-pinion.svg.part example-wheel.svg example-wheel.svg.part
             notes.pdf.part victim.txt)
if(PDFINFO)
  foreach(report report notes)
    run_sh([[exec "$0" "$@" > /dev/null]] --report "${names_folder}/${report}.pdf" example.dat)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "a report beside odd names: exit status ${status}: ${errors}")
    endif()
    check_report("${names_folder}/${report}.pdf")
  endforeach()
  list(APPEND expected notes.pdf report.pdf report.pdf.part)
  list(SORT expected)
endif()
listing("${names_folder}" left)
if(NOT left STREQUAL expected)
  message(FATAL_ERROR "beside odd names: expected ${expected}, found ${left}")
endif()
foreach(pipe example-pinion.svg.part report.pdf.part)
  if(EXISTS "${names_folder}/${pipe}")
    execute_process(COMMAND test -p "${names_folder}/${pipe}" RESULT_VARIABLE not_a_pipe)
    if(not_a_pipe)
      message(FATAL_ERROR "the named pipe ${pipe} was replaced")
    endif()
  endif()
endforeach()
file(READ "${names_folder}/victim.txt" victim)
file(READ "${names_folder}/notes.pdf.part" notes)
file(READ "${names_folder}/.example-pinion.svg" hidden)
if(NOT victim STREQUAL "the user's own file\n" OR NOT notes STREQUAL "the user's notes\n"
   OR NOT hidden STREQUAL "a hidden file of the user's\n")
  message(FATAL_ERROR "a file of the user's was changed")
endif()

# Runs at the same time on one report or one drawing: every run succeeds, and
# the file is always one whole report or drawing, that of whichever run
# renamed last.
if(PDFINFO)
  set(together_folder "${OUT}/together")
  file(MAKE_DIRECTORY "${together_folder}")
  set(together [[
for round in 1 2 3 4 5; do
  for run in 1 2 3 4 5 6; do
    case $run in 1|3|5) data=example.dat;; *) data=helical-backlash.dat;; esac
    ( "$0" --report "$1/report.pdf" --svg "$1" $data > /dev/null; echo $? > "$1/status-$run" ) &
  done
  wait
  for run in 1 2 3 4 5 6; do
    [ "$(cat "$1/status-$run")" = 0 ] || { echo "round $round: run $run: exit status $(cat "$1/status-$run")" >&2; exit 1; }
  done
  "$2" "$1/report.pdf" > "$1/info" 2> "$1/problems" || { cat "$1/problems" >&2; exit 1; }
  if [ -s "$1/problems" ] || ! grep -q '^Pages: *2$' "$1/info"; then cat "$1/info" "$1/problems" >&2; exit 1; fi
  for drawing in "$1"/*.svg; do tail -c 7 "$drawing" | grep -q '</svg>' || { echo "$drawing broken" >&2; exit 1; }; done
done
]])
  # Only the last run's drawings are compared by name: both data files draw
  # under their own names.
  run_sh("${together}" "${together_folder}" "${PDFINFO}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "runs at the same time: exit status ${status}: ${errors}")
  endif()
  listing("${together_folder}" left)
  list(FILTER left EXCLUDE REGEX "^(status-[1-6]|info|problems)$")
  set(expected example-pinion.svg example-wheel.svg helical-backlash-pinion.svg helical-backlash-wheel.svg
               report.pdf)
  if(NOT left STREQUAL expected)
    message(FATAL_ERROR "runs at the same time left ${left}")
  endif()
endif()
