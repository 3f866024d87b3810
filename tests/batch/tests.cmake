# Golden tests of kelvo-batch: each case runs the program in this folder and
# compares standard output, standard error and exit status with the files in
# expected/. Arguments are separated by "|".
set(batch_source ${CMAKE_CURRENT_LIST_DIR})
set(batch_binary ${CMAKE_CURRENT_BINARY_DIR}/batch)

function(kelvo_batch_case name args)
  cmake_parse_arguments(PARSE_ARGV 2 case "" "INPUT" "")
  add_test(NAME batch_${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DCASE=${name} "-DARGS=${args}"
                   -DINPUT=${case_INPUT} -DSOURCE=${batch_source} -DBINARY=${batch_binary}
                   -P ${batch_source}/run.cmake)
endfunction()

set(examples "example.dat|spur-centre-distance.dat|helical-backlash.dat|shifted-transverse-backlash.dat")
# Every error case between files that compute, which must still be computed.
set(errors "helical-backlash.dat|missing.dat|.|short.dat|not-a-number.dat|not-meshing.dat|spur-centre-distance.dat")
foreach(format text csv json)
  kelvo_batch_case(examples_${format} "--format|${format}|${examples}")
  kelvo_batch_case(internal_cutter_${format} "--format|${format}|--cutter|25|0|internal-wheel.dat")
  kelvo_batch_case(internal_no_cutter_${format} "--format|${format}|internal-wheel.dat")
  kelvo_batch_case(errors_${format} "--format|${format}|${errors}")
  kelvo_batch_case(stdin_${format} "--format=${format}|-" INPUT helical-backlash.dat)
  # Computed, with data outside the range of the method.
  kelvo_batch_case(warnings_${format} "--format|${format}|out-of-range.dat|helical-backlash.dat")
endforeach()
kelvo_batch_case(details "--details|--cutter|25|0|helical-backlash.dat|internal-wheel.dat|not-meshing.dat")
# Rated, the rating's groups follow: a wheel that does not hold, an internal
# wheel's reason; beside an unrated file, which has none.
kelvo_batch_case(details_rated "--details|--load|overloaded.load|--cutter|25|0|helical-backlash.dat|internal-wheel.dat|not-meshing.dat")
kelvo_batch_case(details_rated_beside "--details|rated-helical.dat|helical-backlash.dat")
# The split of the rack shifts: a sweep across undercut and interference, the
# balance points of an external and an internal pair, and a file without one.
foreach(format text csv json)
  kelvo_batch_case(sweep_${format} "--format|${format}|--sweep-shift|-0.6:0.6:0.3|out-of-range.dat|missing.dat")
  kelvo_batch_case(balance_${format} "--format|${format}|--cutter|25|0|--balance|helical-backlash.dat|internal-wheel.dat|not-meshing.dat")
  # Points that cannot be computed: error records with the shifts and what was computed.
  kelvo_batch_case(sweep_failing_points_${format} "--format|${format}|--sweep-shift|0:0.1:0.1|not-meshing.dat")
  # Past x1 = 1.2223 the pinion's tip is pointed: error records naming it and its san.
  kelvo_batch_case(sweep_pointed_tip_${format} "--format|${format}|--sweep-shift|1.1:1.5:0.2|pointed-tip.dat")
endforeach()
# The example's entered pinion tip diameter held (given blanks) instead of its rack addendum.
kelvo_batch_case(balance_hold_tips "--format|csv|--hold-tips|--balance|example.dat")
kelvo_batch_case(sweep_hold_tips "--format|csv|--hold-tips|--sweep-shift|-0.2:0.6:0.4|example.dat")
kelvo_batch_case(usage_hold_tips_alone "--hold-tips|example.dat")
# One point when FROM is TO; TO itself is the last point when a step lands on it.
kelvo_batch_case(sweep_one_point "--format|csv|--sweep-shift|0.1:0.1:0.05|helical-backlash.dat")
kelvo_batch_case(sweep_ends_at_to "--format|csv|--sweep-shift|-0.1:0.2:0.1|helical-backlash.dat")
kelvo_batch_case(usage_sweep_backwards "--sweep-shift|1:0:0.1|example.dat")
kelvo_batch_case(usage_sweep_step "--sweep-shift=0:1:0.00001|example.dat")
# Shifts beyond any meaningful x1, where FROM + i * STEP would never pass TO.
kelvo_batch_case(usage_sweep_range "--sweep-shift|1e300:1e300:1|example.dat")
kelvo_batch_case(usage_sweep_and_balance "--balance|--sweep-shift|0:1:0.1|example.dat")
kelvo_batch_case(usage_balance_with_svg "--balance|--svg|out|example.dat")
kelvo_batch_case(default_format "spur-centre-distance.dat")

# The strength rating. --load rates every file, a computed one, an internal
# wheel (not rated, with its reason) and one that fails; NAME.load beside
# NAME.dat rates that file alone, and one that is refused is its error.
foreach(format text csv json)
  kelvo_batch_case(rated_${format} "--format|${format}|--load|rated-helical.load|--cutter|25|0|helical-backlash.dat|internal-wheel.dat|not-meshing.dat")
  kelvo_batch_case(rated_beside_${format} "--format|${format}|rated-helical.dat|helical-backlash.dat|refused-beside.dat")
  kelvo_batch_case(rated_sweep_${format} "--format|${format}|--load|rated-helical.load|--sweep-shift|-0.2:0.2:0.2|helical-backlash.dat")
endforeach()
# Too much power: neither gear holds.
kelvo_batch_case(rated_overloaded "--load|overloaded.load|helical-backlash.dat")
# A load case the simplified Kv cannot serve: the pair is not rated, and says why.
kelvo_batch_case(rated_not_rated_text "--load|kv-needed.load|helical-backlash.dat")
kelvo_batch_case(rated_not_rated_json "--format|json|--load|kv-needed.load|helical-backlash.dat")
# --load is taken for every file: a refused NAME.load beside one is not read.
kelvo_batch_case(rated_load_over_beside "--format|csv|--load|overloaded.load|rated-helical.dat|refused-beside.dat")
# Standard input has no NAME.load, even when it is redirected from a file that has one.
kelvo_batch_case(rated_stdin "--format|csv|-" INPUT rated-helical.dat)
kelvo_batch_case(rated_balance "--format|csv|--load|rated-helical.load|--balance|helical-backlash.dat")
kelvo_batch_case(usage_load_refused "--load|refused-key.load|example.dat")
kelvo_batch_case(usage_load_missing "--format|csv|--load|missing.load|example.dat")
kelvo_batch_case(usage_load_twice "--load|rated-helical.load|--load=overloaded.load|example.dat")

# Usage.
kelvo_batch_case(help "--help")
kelvo_batch_case(version "--version")
kelvo_batch_case(usage_no_file "--format|csv")
kelvo_batch_case(usage_unknown_format "--format|xml|example.dat")
kelvo_batch_case(usage_cutter_value_missing "--cutter|25")
kelvo_batch_case(usage_cutter_not_a_number "--cutter|25|x|internal-wheel.dat")
# A cutter no wheel is cut by; one with at least the internal wheel's teeth
# fails for that file only, and an external wheel does not use it.
kelvo_batch_case(usage_cutter_no_teeth "--cutter|0|0|internal-wheel.dat")
kelvo_batch_case(usage_cutter_fraction_of_a_tooth "--cutter|2.5|0|internal-wheel.dat")
kelvo_batch_case(usage_cutter_shift_out_of_range "--cutter|25|2|internal-wheel.dat")
kelvo_batch_case(cutter_larger_than_the_wheel "--format|csv|--cutter|1e308|0|internal-wheel.dat|helical-backlash.dat")
# A facewidth of 0 is refused as the file's error; the next file is computed.
kelvo_batch_case(zero_facewidth "zero-facewidth.dat|helical-backlash.dat")
kelvo_batch_case(usage_unknown_option "--detail|example.dat")
# Options after the files, as users type them.
kelvo_batch_case(options_after_file "spur-centre-distance.dat|--format|csv|--cutter|25|0")
# A file whose name starts with a minus, after "--".
kelvo_batch_case(after_double_dash "--format|csv|--|-x.dat")

# The tooth drawings of --svg, checked by their contract.
add_test(NAME batch_svg
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                 -DOUT=${batch_binary}/svg -P ${batch_source}/svg.cmake)

# Real faults of input and output.
add_test(NAME batch_faults
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                 -DOUT=${batch_binary}/faults -P ${batch_source}/faults.cmake)

# Its outputs (standard output, drawings and, built with Qt, reports) against
# real faults: full disks, closed and unread outputs, file size limits, odd
# names beside the targets, runs at the same time.
set(batch_pdfinfo)
if(KELVO_GUI)
  find_program(KELVO_PDFINFO pdfinfo REQUIRED)
  set(batch_pdfinfo -DPDFINFO=${KELVO_PDFINFO})
endif()
add_test(NAME batch_outputs
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                 -DOUT=${batch_binary}/outputs ${batch_pdfinfo} -P ${batch_source}/outputs.cmake)

# Qt is loaded for --report only, and then by the helper program alone.
set(batch_report_built OFF)
if(KELVO_GUI)
  set(batch_report_built ON)
endif()
add_test(NAME batch_libraries
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                 -DOUT=${batch_binary}/libraries -DREPORT=${batch_report_built} -P ${batch_source}/libraries.cmake)

# The PDF report (a kelvo-batch built with Qt), read back by poppler's tools.
if(KELVO_GUI)
  find_program(KELVO_PDFTOTEXT pdftotext REQUIRED)
  add_test(NAME batch_report
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                   -DOUT=${batch_binary}/report -DPDFTOTEXT=${KELVO_PDFTOTEXT} -DPDFINFO=${KELVO_PDFINFO}
                   -P ${batch_source}/report.cmake)
endif()

# The installed kelvo-batch finds its report helper where it was installed.
if(KELVO_GUI)
  add_test(NAME batch_installed
           COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${batch_source}
                   -DOUT=${batch_binary}/installed -DPDFINFO=${KELVO_PDFINFO} -DBINDIR=${CMAKE_INSTALL_BINDIR}
                   -DLIBEXECDIR=${CMAKE_INSTALL_LIBEXECDIR} -P ${batch_source}/installed.cmake)
endif()

# Files computed side by side (--jobs) against the same files one after the other.
add_test(NAME batch_jobs
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                 -DOUT=${batch_binary}/jobs -P ${batch_source}/jobs.cmake)

# Sweeps that would never end, and memory: a real limit of the address space
# on a long sweep, on many files side by side and on one file.
add_test(NAME batch_memory
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DSOURCE=${batch_source}
                 -DOUT=${batch_binary}/memory -P ${batch_source}/memory.cmake)
