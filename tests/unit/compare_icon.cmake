# SPDX-License-Identifier: MIT
# Fails when the committed SVG icon is not what draw_icon writes now.
execute_process(COMMAND ${DRAW_ICON} OUTPUT_VARIABLE drawn RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "draw_icon failed: ${status}")
endif()
file(READ ${COMMITTED} committed)
if(NOT drawn STREQUAL committed)
  message(FATAL_ERROR "${COMMITTED} is out of date: run scripts/pictures/make_icon.sh")
endif()
