# The Tiled bridge judged by Tiled: maps re-saved by Tiled's own writer
# import byte for byte, designer's edits come back, and tmxrasterizer draws
# each room as worldtool render does.  Tiled comes with scripts/install-deps.
find_program(TILED_PROGRAM tiled)
find_program(TMXRASTERIZER_PROGRAM tmxrasterizer)
if(TILED_PROGRAM AND TMXRASTERIZER_PROGRAM)
  add_test(NAME tiled_bridge COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/tiled/test_tiled.py
    --worldtool $<TARGET_FILE:worldtool> --sample-tool $<TARGET_FILE:make-sample-data>
    --tiled ${TILED_PROGRAM} --tmxrasterizer ${TMXRASTERIZER_PROGRAM}
    --corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/world_file)
  set_tests_properties(tiled_bridge PROPERTIES TIMEOUT 600 LABELS tiled)
else()
  message(WARNING "tiled or tmxrasterizer not found (scripts/install-deps installs them): "
    "the tiled_bridge test is left out")
endif()
