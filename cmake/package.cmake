# The Debian package: cmake --build build --target package makes
# kelvo-calculator_<version>_amd64.deb with both programs, the report helper,
# the desktop entry, the icons, a manual page for each program, the README and
# the licence in the copyright file. Its Depends come from the binaries
# (dpkg-shlibdeps), not from a list kept by hand.

# Manual pages: kelvo-batch's from its own --help, so that they never differ.
find_program(KELVO_HELP2MAN help2man)
find_program(KELVO_GZIP gzip REQUIRED)
set(man_dir ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${man_dir})
set(man_pages)
if(KELVO_HELP2MAN)
  add_custom_command(
    OUTPUT ${man_dir}/kelvo-batch.1.gz
    COMMAND ${KELVO_HELP2MAN} --no-info --no-discard-stderr --section=1
            "--name=compute the tooth-root factors of gear pairs from data files"
            --output=${man_dir}/kelvo-batch.1 $<TARGET_FILE:kelvo-batch>
    COMMAND ${KELVO_GZIP} -9nf ${man_dir}/kelvo-batch.1
    DEPENDS kelvo-batch
    COMMENT "Manual page of kelvo-batch from its --help")
  list(APPEND man_pages ${man_dir}/kelvo-batch.1.gz)
endif()
add_custom_command(
  OUTPUT ${man_dir}/kelvo.1.gz
  COMMAND ${KELVO_GZIP} -9nc ${PROJECT_SOURCE_DIR}/doc/kelvo.1 > ${man_dir}/kelvo.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/kelvo.1
  COMMENT "Manual page of kelvo")
list(APPEND man_pages ${man_dir}/kelvo.1.gz)
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kelvo-calculator)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc_dir})
# What the README links to, at the same place beside it.
install(FILES ${PROJECT_SOURCE_DIR}/doc/performance.md ${PROJECT_SOURCE_DIR}/doc/first-calculation.png
        DESTINATION ${doc_dir}/doc)
# The licence as Debian's format wants it: GPL-3.0-or-later by reference to
# the system's copy (the full text is LICENSE in the source tree).
install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${doc_dir})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${KELVO_GZIP} -9nc ${PROJECT_SOURCE_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/changelog)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo-calculator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvo Calculator developers <team@kelvo-calculator.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tooth-root strength factors of involute gear pairs")
set(CPACK_PACKAGE_DESCRIPTION
    "For a spur or helical involute gear pair, external or internal, the\ncalculator derives the missing geometry and gives for pinion and wheel\nthe tooth form factor by ISO 6336-3 (method B) and by JIS B 1759, the\nstress correction factor and the helix angle factor, with every\nintermediate value, validity warnings, tooth drawings, a profile-shift\nchart and a PDF report. kelvo-batch computes data files on the command\nline.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_FILE_NAME kelvo-calculator)
include(CPack)
