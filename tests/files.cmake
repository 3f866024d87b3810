# Tests of the data file and window position file formats, and of the one
# calculation from an input set.

add_executable(files_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/datafile_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/positionfile_tests.cpp)
target_link_libraries(files_tests PRIVATE kelvo_files GTest::gtest_main)
gtest_discover_tests(files_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)

# The fuzz targets replayed over their committed corpora with an ordinary main.
foreach(format IN ITEMS datafile positionfile)
  add_executable(fuzz_replay_${format}
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_replay.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/fuzz_${format}.cpp)
  target_link_libraries(fuzz_replay_${format} PRIVATE kelvo_files)
  add_test(NAME fuzz_replay_${format}
           COMMAND fuzz_replay_${format} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${format})
endforeach()

# The replay must refuse to pass when it has nothing to replay.
set(empty_corpus ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_empty_corpus)
file(MAKE_DIRECTORY ${empty_corpus})
add_test(NAME fuzz_replay_fails_on_empty_corpus COMMAND fuzz_replay_datafile ${empty_corpus})
add_test(NAME fuzz_replay_fails_on_missing_corpus
         COMMAND fuzz_replay_datafile ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_no_such_corpus)
set_tests_properties(fuzz_replay_fails_on_empty_corpus fuzz_replay_fails_on_missing_corpus
                     PROPERTIES WILL_FAIL TRUE)

# The one calculation from an input set, with the data file's mapping to it.
add_executable(calculation_tests ${CMAKE_CURRENT_SOURCE_DIR}/calculation_tests.cpp)
target_link_libraries(calculation_tests PRIVATE gear kelvo_files GTest::gtest_main)
gtest_discover_tests(calculation_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)

# kelvo-batch: its formats in memory, and the program against stored outputs.
add_executable(batch_tests ${CMAKE_CURRENT_SOURCE_DIR}/batch_tests.cpp)
target_link_libraries(batch_tests PRIVATE kelvo_batch GTest::gtest_main)
gtest_discover_tests(batch_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)
add_executable(batchrating_tests ${CMAKE_CURRENT_SOURCE_DIR}/batchrating_tests.cpp)
target_link_libraries(batchrating_tests PRIVATE kelvo_batch GTest::gtest_main)
gtest_discover_tests(batchrating_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)
include(${CMAKE_CURRENT_SOURCE_DIR}/batch/tests.cmake)
# kelvo-batch --report against fake report helpers that misbehave.
if(KELVO_GUI)
  add_test(NAME batch_report_helper
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kelvo-batch> -DHELPER=$<TARGET_FILE:kelvo-batch-report>
                   -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/batch -DOUT=${CMAKE_CURRENT_BINARY_DIR}/batch/helper
                   -DPDFINFO=${KELVO_PDFINFO} -P ${CMAKE_CURRENT_SOURCE_DIR}/batch/helper.cmake)
endif()

# The fast three-decimal numbers of kelvo-batch against std::to_chars.
add_executable(displaynumber_tests ${CMAKE_CURRENT_SOURCE_DIR}/displaynumber_tests.cpp)
target_link_libraries(displaynumber_tests PRIVATE kelvo_batch GTest::gtest_main)
gtest_discover_tests(displaynumber_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)

# The numbers of data files, read the quick way, against std::from_chars.
add_executable(datafilenumbers_tests ${CMAKE_CURRENT_SOURCE_DIR}/datafilenumbers_tests.cpp)
target_link_libraries(datafilenumbers_tests PRIVATE kelvo_files GTest::gtest_main)
gtest_discover_tests(datafilenumbers_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)

# What kelvo-batch's drawings state, read back from the files it writes.
if(KELVO_GUI)
  add_executable(batchdrawing_tests ${CMAKE_CURRENT_SOURCE_DIR}/batchdrawing_tests.cpp)
  target_link_libraries(batchdrawing_tests PRIVATE Qt6::Core GTest::gtest_main)
  target_compile_definitions(batchdrawing_tests PRIVATE KELVO_BATCH="$<TARGET_FILE:kelvo-batch>"
                                                       KELVO_BATCH_DATA="${CMAKE_CURRENT_SOURCE_DIR}/batch")
  add_dependencies(batchdrawing_tests kelvo-batch)
  gtest_discover_tests(batchdrawing_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS quick)
endif()
