# artpack: PNG images to the editor's datafiles and back.  It links the
# world (file I/O) and the assets (checks, loading) layers, the tools' PNG
# module and the datafile writer; no host.  Also the test helper that writes the inputs of
# the fixtures Allegro's dat makes (tests/fixtures).

file(GLOB ARTPACK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artpack/*.cpp)
list(REMOVE_ITEM ARTPACK_SOURCES ${CMAKE_SOURCE_DIR}/tools/artpack/main.cpp)

# artpack_library(NAME SUFFIX): the tool's logic on one flavour of the layers.
function(artpack_library name suffix)
  tools_common_library("${suffix}")
  add_library(${name} STATIC ${ARTPACK_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(${name} PUBLIC roomedit_assets${suffix} roomedit_world${suffix}
    sample_data${suffix} tools_common${suffix})
endfunction()

artpack_library(artpack_logic "")
add_executable(artpack ${CMAKE_SOURCE_DIR}/tools/artpack/main.cpp)
target_link_libraries(artpack PRIVATE artpack_logic)

if(ROOMEDIT_TESTS)
  add_executable(make-dat-inputs ${CMAKE_SOURCE_DIR}/tests/fixtures/make_dat_inputs.cpp)
  target_include_directories(make-dat-inputs PRIVATE ${CMAKE_SOURCE_DIR}/tests/fixtures)
  target_link_libraries(make-dat-inputs PRIVATE sample_data)
endif()

# The test programs are made after this file is read.
function(artpack_link_tests)
  if(TARGET unit_tests)
    target_link_libraries(unit_tests PRIVATE artpack_logic)
    add_dependencies(unit_tests artpack)
  endif()
  if(TARGET unit_tests_sanitized AND TARGET roomedit_assets_sanitized)
    artpack_library(artpack_logic_sanitized _sanitized)
    target_link_libraries(unit_tests_sanitized PRIVATE artpack_logic_sanitized)
    add_dependencies(unit_tests_sanitized artpack)
  endif()
endfunction()
cmake_language(DEFER CALL artpack_link_tests)
