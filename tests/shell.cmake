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

  # The real program under a file size limit, on a desktop of its own,
  # closed through the window manager: it must outlive the failed write of
  # its position file. Alone, like the other desktop test. On X, Qt loads the
  # desktop's D-Bus library, whose connection buffer lives until the end.
  add_test(NAME shell_file_size_limit
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-desktop.sh ${CMAKE_CURRENT_SOURCE_DIR}/kelvo_file_size_limit.sh
                   $<TARGET_FILE:kelvo>)
  set(file_size_leak_suppressions ${CMAKE_CURRENT_BINARY_DIR}/shell_file_size_limit.supp)
  file(WRITE ${file_size_leak_suppressions} "leak:libdbus-1.so\n")
  set_tests_properties(shell_file_size_limit PROPERTIES
    RUN_SERIAL TRUE
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${file_size_leak_suppressions}"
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
file(REMOVE_RECURSE "@shell_install_prefix@")
]==] @ONLY)
  add_test(NAME shell_install COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_BINARY_DIR}/shell_install_check.cmake)
endif()
