# Runs structure-check on one fixture tree: cmake -DCHECK=... -DROOT=...
# -DRULES=... [-DOBJECTS=... -DNM=...] [-DEXPECT=TEXT] -P expect.cmake.
# With EXPECT the check must refuse the tree (status 1) saying TEXT;
# without, it must accept it (status 0) and say nothing.
set(command ${CHECK} --root ${ROOT} --rules ${RULES} --scan src --scan tools)
if(OBJECTS)
  list(APPEND command --objects ${OBJECTS} --nm ${NM})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE said)
if(DEFINED EXPECT)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "status ${status}, not 1, for a tree it must refuse: ${said}")
  endif()
  string(FIND "${said}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal does not say \"${EXPECT}\":\n${said}")
  endif()
elseif(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "status ${status} for a tree it must accept: ${said}")
endif()
