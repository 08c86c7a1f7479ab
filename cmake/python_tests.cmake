# SPDX-License-Identifier: MIT
# Every Python test runs Debian's interpreter (its standard library only) with
# the test kit (tests/testkit) found through PYTHONPATH, set here and nowhere else.
set(ORVANE_PYTHON /usr/bin/python3)
set(ORVANE_TEST_PYTHONPATH ${PROJECT_SOURCE_DIR}/tests)

# orvane_python_test(NAME COMMAND script args... [LABELS l...] [TIMEOUT s] [WORKING_DIRECTORY d]):
# exit status 77 is a skip.
function(orvane_python_test name)
  cmake_parse_arguments(T "" "TIMEOUT;WORKING_DIRECTORY" "COMMAND;LABELS" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${ORVANE_PYTHON} ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "PYTHONPATH=${ORVANE_TEST_PYTHONPATH}"
    LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
endfunction()
