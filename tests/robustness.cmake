# Robustness runs beyond the hand-written tests: the monkey run of the main
# loop under ASan and UBSan (a short run in every test run; the long run is
# `build/monkey --passes 1000000`), and the fuzz targets, replayed over
# their corpus here and fuzzed with libFuzzer by scripts/fuzz.
if(TARGET editor_script_sanitized)
  set(ROBUSTNESS_EDITOR editor_script_sanitized)
  set(ROBUSTNESS_SAMPLE sample_data_sanitized)
else()
  set(ROBUSTNESS_EDITOR editor_script)
  set(ROBUSTNESS_SAMPLE sample_data)
endif()

add_executable(monkey ${CMAKE_SOURCE_DIR}/tests/robustness/monkey.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/editor_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/screen_text.cpp)
target_include_directories(monkey PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(monkey PRIVATE ${ROBUSTNESS_EDITOR} ${ROBUSTNESS_SAMPLE} GTest::gtest)
add_test(NAME monkey COMMAND monkey --seconds 30)
set_tests_properties(monkey PROPERTIES TIMEOUT 300
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
