# The Debian package as a user gets it: built by the package target, checked
# for its contents, its Depends (from the binaries), lintian's verdict, the
# manual page of kelvo-batch against its --help, and the programs extracted
# from it running: kelvo-batch --version, a text run of an example and a
# report painted by the helper it finds beside itself; the window's on-demand
# plugin bound against the packaged kelvo and loaded by a program in the
# window's place.
# Called with -DBUILD -DSOURCE -DOUT -DLINTIAN -DPROGRAM (the built kelvo-batch).
set(deb "${BUILD}/kelvo-calculator_${VERSION}_amd64.deb")
file(REMOVE "${deb}")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target package RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT EXISTS "${deb}")
  message(FATAL_ERROR "the package target made no ${deb}: ${output}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents RESULT_VARIABLE status)
foreach(path ./usr/bin/kelvo ./usr/bin/kelvo-batch ./usr/libexec/kelvo/kelvo-batch-report
             ./usr/lib/kelvo/libkelvo-ondemand.so
             ./usr/share/applications/kelvo-calculator.desktop
             ./usr/share/icons/hicolor/48x48/apps/kelvo-calculator.png
             ./usr/share/icons/hicolor/scalable/apps/kelvo-calculator.svg
             ./usr/share/man/man1/kelvo.1.gz ./usr/share/man/man1/kelvo-batch.1.gz
             ./usr/share/doc/kelvo-calculator/README.md ./usr/share/doc/kelvo-calculator/copyright
             ./usr/share/doc/kelvo-calculator/changelog.gz
             ./usr/share/kelvo/examples/spur-pair.dat ./usr/share/kelvo/examples/helical-backlash.dat
             ./usr/share/kelvo/examples/helical-centre-distance.dat ./usr/share/kelvo/examples/internal-wheel.dat
             ./usr/share/kelvo/examples/undercut-pinion.dat)
  string(FIND "${contents}" " ${path}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()

# Depends as dpkg-shlibdeps found them in the binaries.
execute_process(COMMAND dpkg-deb --field "${deb}" Depends OUTPUT_VARIABLE depends)
foreach(library libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6printsupport6)
  if(NOT depends MATCHES "(^|, )${library} \\(>= [0-9]")
    message(FATAL_ERROR "Depends lacks ${library} with its version: ${depends}")
  endif()
endforeach()

execute_process(COMMAND "${LINTIAN}" --tag-display-limit 0 "${deb}" RESULT_VARIABLE status
                OUTPUT_VARIABLE verdict ERROR_VARIABLE ignored)
if(NOT status EQUAL 0 OR verdict MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian finds errors in the package:\n${verdict}")
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND dpkg-deb --extract "${deb}" "${OUT}/root" RESULT_VARIABLE status)
set(batch "${OUT}/root/usr/bin/kelvo-batch")
execute_process(COMMAND "${batch}" --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "kelvo-batch")
  message(FATAL_ERROR "the packaged kelvo-batch --version: ${status} ${version}")
endif()
execute_process(COMMAND "${batch}" spur-centre-distance.dat WORKING_DIRECTORY "${SOURCE}/tests/batch"
                RESULT_VARIABLE status OUTPUT_VARIABLE text)
execute_process(COMMAND "${PROGRAM}" spur-centre-distance.dat WORKING_DIRECTORY "${SOURCE}/tests/batch"
                OUTPUT_VARIABLE built)
if(NOT status EQUAL 0 OR NOT text STREQUAL built OR NOT text MATCHES "Tooth Form Factor \\(ISO 6336-3\\) +1\\.593")
  message(FATAL_ERROR "the packaged kelvo-batch computes otherwise than the built one:\n${text}\n---\n${built}")
endif()
# The packaged examples as they are in the source tree; the packaged program
# computes one of them from where they are installed.
file(GLOB examples RELATIVE "${SOURCE}/examples" "${SOURCE}/examples/*.dat")
foreach(example ${examples})
  file(SHA256 "${SOURCE}/examples/${example}" source_sum)
  file(SHA256 "${OUT}/root/usr/share/kelvo/examples/${example}" packaged_sum)
  if(NOT source_sum STREQUAL packaged_sum)
    message(FATAL_ERROR "the packaged example ${example} differs from examples/${example}")
  endif()
endforeach()
execute_process(COMMAND "${batch}" helical-backlash.dat WORKING_DIRECTORY "${OUT}/root/usr/share/kelvo/examples"
                RESULT_VARIABLE status OUTPUT_VARIABLE text)
if(NOT status EQUAL 0 OR NOT text MATCHES "Tooth Form Factor \\(ISO 6336-3\\) +1\\.618 +1\\.437")
  message(FATAL_ERROR "the packaged kelvo-batch on the packaged helical-backlash.dat: ${status}\n${text}")
endif()
execute_process(COMMAND "${batch}" --report "${OUT}/report.pdf" spur-centre-distance.dat
                WORKING_DIRECTORY "${SOURCE}/tests/batch" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
file(READ "${OUT}/report.pdf" head LIMIT 8)
if(NOT status EQUAL 0 OR NOT head MATCHES "^%PDF-")
  message(FATAL_ERROR "the packaged kelvo-batch wrote no report: ${status} ${errors}")
endif()

# The packaged window: linked without the libraries of its on-demand module,
# which a program put beside it finds and loads.
execute_process(COMMAND objdump -p "${OUT}/root/usr/bin/kelvo" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT headers MATCHES "NEEDED +libQt6Widgets"
   OR headers MATCHES "NEEDED +libQt6(Charts|Svg|OpenGL|PrintSupport)")
  message(FATAL_ERROR "the packaged kelvo is linked otherwise than expected:\n${headers}")
endif()
# The packaged (stripped) kelvo exports all that the packaged plugin takes
# from it: the dynamic loader binds each of the plugin's symbols as loading it would.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LD_PRELOAD=${OUT}/root/usr/lib/kelvo/libkelvo-ondemand.so"
                        ldd -r "${OUT}/root/usr/bin/kelvo"
                RESULT_VARIABLE status OUTPUT_VARIABLE bound ERROR_VARIABLE bound)
if(NOT status EQUAL 0 OR bound MATCHES "undefined symbol|not found" OR NOT bound MATCHES "libQt6Charts")
  message(FATAL_ERROR "the packaged kelvo cannot host its plugin:\n${bound}")
endif()
file(COPY "${BUILD}/tests/shell_ondemand_tests" DESTINATION "${OUT}/root/usr/bin")
execute_process(COMMAND "${OUT}/root/usr/bin/shell_ondemand_tests" RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the packaged on-demand module:\n${output}")
endif()

# The manual page names every option of --help.
execute_process(COMMAND "${batch}" --help OUTPUT_VARIABLE help)
execute_process(COMMAND gzip -dc "${OUT}/root/usr/share/man/man1/kelvo-batch.1.gz" OUTPUT_VARIABLE page)
string(REPLACE "\\-" "-" page "${page}")
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option ${options})
  string(FIND "${page}" "${option}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the manual page of kelvo-batch lacks ${option} of its --help")
  endif()
endforeach()
message(STATUS "package checked: ${deb}")
