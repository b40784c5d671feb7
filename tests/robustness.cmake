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

# The fuzz targets, each linked with the replay driver and run over its
# corpus (tests/fuzz/corpus/NAME) under this build's sanitizers.
set(FUZZ_TARGETS world_file datafiles)
set(FUZZ_SUPPORT ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_support.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/entry_keys.cpp)
foreach(target IN LISTS FUZZ_TARGETS)
  add_executable(replay_${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_${target}.cpp
    ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp ${FUZZ_SUPPORT})
  target_include_directories(replay_${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(replay_${target} PRIVATE ${ROBUSTNESS_EDITOR} ${ROBUSTNESS_SAMPLE})
  add_test(NAME fuzz_replay_${target}
    COMMAND replay_${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${target})
  set_tests_properties(fuzz_replay_${target} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
endforeach()

# The libFuzzer build of the same targets (scripts/fuzz configures it with
# clang): the editor's logic instrumented for coverage and the sanitizers.
option(ROOMEDIT_FUZZ "Build the libFuzzer targets fuzz_world_file and fuzz_datafiles (clang)" OFF)
if(ROOMEDIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ROOMEDIT_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  set(FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  set(LAYER_FLAGS_fuzz ${FUZZ_FLAGS})
  roomedit_layers(_fuzz)
  foreach(target IN LISTS FUZZ_TARGETS)
    add_executable(fuzz_${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_${target}.cpp ${FUZZ_SUPPORT})
    target_include_directories(fuzz_${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${target} PRIVATE editor_script_fuzz sample_data_fuzz)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endif()
