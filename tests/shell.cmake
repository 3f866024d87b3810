# Tests of the application shell: the splash and About windows, the application
# object, and the installed files.
if(KELVO_GUI)
  # Own main() in each: TApplication must exist so that the font stand-ins,
  # the icon and the exception handler are in force.
  foreach(name shell_forms shell_application)
    add_executable(${name}_tests ${name}.cpp)
    target_link_libraries(${name}_tests PRIVATE kelvo_shell Qt6::Test)
    add_test(NAME ${name} COMMAND ${name}_tests)
    # A stuck modal box fails the test within a minute instead of hanging.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=60000"
      TIMEOUT 120)
    # The logo's PNGs, which the program no longer decodes itself, to compare its pixels with.
    target_compile_definitions(${name}_tests PRIVATE KELVO_LOGO_DIR="${PROJECT_SOURCE_DIR}/shell/resources")
  endforeach()

  # The exception tests throw through Qt's own frames, which are built without
  # exception support and so skip their destructors: the copies of the mouse
  # event that QApplication::notify makes, and what they hold, stay allocated.
  # Only those Qt allocation sites are exempt from the leak check; the slow
  # unwinder is needed to see them through Qt's frames.
  set(shell_leak_suppressions ${CMAKE_CURRENT_BINARY_DIR}/shell_application.supp)
  file(WRITE ${shell_leak_suppressions}
    "leak:QSinglePointEvent::QSinglePointEvent\n"
    "leak:QAccessibleObject::QAccessibleObject\n")
  set_property(TEST shell_application APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0"
    "LSAN_OPTIONS=suppressions=${shell_leak_suppressions}")

  # The program's start loads nothing of the on-demand plugin, and its first
  # use loads it from where the program looks. Linked as the program is
  # (without the plugin, exporting what it needs); also run from the
  # installed tree and the package.
  add_executable(shell_ondemand_tests shell_ondemand.cpp)
  target_link_libraries(shell_ondemand_tests PRIVATE kelvo_shell Qt6::Test)
  kelvo_plugin_host(shell_ondemand_tests)
  get_target_property(ondemand_folder kelvo_ondemand KELVO_FOLDER_FROM_PROGRAM)
  target_compile_definitions(shell_ondemand_tests PRIVATE KELVO_ONDEMAND_FOLDER="${ondemand_folder}")
  add_test(NAME shell_ondemand COMMAND shell_ondemand_tests)
  # Qt Charts keeps graphics objects of a drawn chart to the end of the process.
  set(ondemand_leak_suppressions ${CMAKE_CURRENT_BINARY_DIR}/shell_ondemand.supp)
  file(WRITE ${ondemand_leak_suppressions} "leak:libQt6Charts.so\n")
  set(ondemand_environment "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=60000;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0;LSAN_OPTIONS=suppressions=${ondemand_leak_suppressions}")
  set_tests_properties(shell_ondemand PROPERTIES ENVIRONMENT "${ondemand_environment}" TIMEOUT 120)

  # The real program under a file size limit, on a desktop of its own,
  # closed through the window manager: it must outlive the failed write of
  # its position file. Alone, like the other desktop test.
  add_test(NAME shell_file_size_limit
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-desktop.sh ${CMAKE_CURRENT_SOURCE_DIR}/kelvo_file_size_limit.sh
                   $<TARGET_FILE:kelvo>)
  set_tests_properties(shell_file_size_limit PROPERTIES
    RUN_SERIAL TRUE
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${desktop_leak_suppressions}"
    TIMEOUT 120)

  # Installs the whole project into a prefix of its own and checks that the
  # program, its desktop entry and its icons arrive where desktops look.
  set(shell_install_prefix ${CMAKE_CURRENT_BINARY_DIR}/shell_install_prefix)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/shell_install_check.cmake CONTENT [==[
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "@shell_install_prefix@")
execute_process(COMMAND "@CMAKE_COMMAND@" --install "@PROJECT_BINARY_DIR@" --prefix "@shell_install_prefix@"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  "@CMAKE_INSTALL_BINDIR@/kelvo"
  "@CMAKE_INSTALL_BINDIR@/@ondemand_folder@/libkelvo-ondemand.so"
  "@CMAKE_INSTALL_DATADIR@/applications/kelvo-calculator.desktop"
  "@CMAKE_INSTALL_DATADIR@/icons/hicolor/scalable/apps/kelvo-calculator.svg")
foreach(size 48 64 128 256)
  list(APPEND expected "@CMAKE_INSTALL_DATADIR@/icons/hicolor/${size}x${size}/apps/kelvo-calculator.png")
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "@shell_install_prefix@/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS "@shell_install_prefix@/@CMAKE_INSTALL_DATADIR@/applications/kelvo-calculator.desktop" entry)
foreach(line "Name=Kelvo Calculator" "Exec=kelvo" "Icon=kelvo-calculator" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
if(EXISTS "@DESKTOP_FILE_VALIDATE@")
  execute_process(COMMAND "@DESKTOP_FILE_VALIDATE@"
                          "@shell_install_prefix@/@CMAKE_INSTALL_DATADIR@/applications/kelvo-calculator.desktop"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects the entry")
  endif()
endif()
# The installed kelvo exports all that the installed plugin takes from it:
# the dynamic loader binds each of the plugin's symbols as loading it would
# (in a sanitizer build the preloaded plugin comes before the sanitizer's
# runtime and its leak check sees Qt's start-up, neither a fault here).
execute_process(COMMAND "@CMAKE_COMMAND@" -E env ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0
                        "LD_PRELOAD=@shell_install_prefix@/@CMAKE_INSTALL_BINDIR@/@ondemand_folder@/libkelvo-ondemand.so"
                        ldd -r "@shell_install_prefix@/@CMAKE_INSTALL_BINDIR@/kelvo"
                RESULT_VARIABLE result OUTPUT_VARIABLE bound ERROR_VARIABLE bound)
if(NOT result EQUAL 0 OR bound MATCHES "undefined symbol|not found" OR NOT bound MATCHES "libQt6Charts")
  message(FATAL_ERROR "the installed kelvo cannot host its plugin:\n${bound}")
endif()
# The installed program finds its on-demand plugin: a program of the build
# linked as it is, put beside it, loads the installed plugin.
file(COPY "${PROBE}" DESTINATION "@shell_install_prefix@/@CMAKE_INSTALL_BINDIR@")
get_filename_component(probe "${PROBE}" NAME)
execute_process(COMMAND "@shell_install_prefix@/@CMAKE_INSTALL_BINDIR@/${probe}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed on-demand module: ${result}\n${output}")
endif()
file(REMOVE_RECURSE "@shell_install_prefix@")
]==] @ONLY)
  add_test(NAME shell_install COMMAND ${CMAKE_COMMAND} -DPROBE=$<TARGET_FILE:shell_ondemand_tests>
                                     -P ${CMAKE_CURRENT_BINARY_DIR}/shell_install_check.cmake)
  set_tests_properties(shell_install PROPERTIES ENVIRONMENT "${ondemand_environment}")
endif()

# The check of the module's file before it is mapped, on cut copies of the module.
if(KELVO_GUI)
  add_executable(ondemand_module_tests ondemand_module_tests.cpp)
  target_link_libraries(ondemand_module_tests PRIVATE kelvo_window GTest::gtest_main)
  add_dependencies(ondemand_module_tests kelvo_ondemand)
  target_compile_definitions(ondemand_module_tests PRIVATE KELVO_ONDEMAND_MODULE_FILE="$<TARGET_FILE:kelvo_ondemand>")
  gtest_discover_tests(ondemand_module_tests TEST_PREFIX ondemand_module. DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)
endif()
