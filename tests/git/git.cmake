# Worlds in git, judged by git itself: the README's recipe set up by
# worldtool git-setup in temporary repositories, branches merged by the
# merge driver, diffs and logs read as text.  git comes with
# scripts/install-deps.
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  add_test(NAME worlds_in_git COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/git/test_git.py
    --worldtool $<TARGET_FILE:worldtool> --git ${GIT_PROGRAM}
    --corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/world_file)
  set_tests_properties(worlds_in_git PROPERTIES TIMEOUT 300 LABELS git)
else()
  message(WARNING "git not found (scripts/install-deps installs it): the worlds_in_git test is left out")
endif()
