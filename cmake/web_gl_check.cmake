# SPDX-License-Identifier: MIT
# cmake -DJS=orvane.js -P web_gl_check.cmake
# The GL layer (src/web/gl) owns every GL call of the program: fails where the
# generated script carries a GL function of Emscripten's library all the same
# (older Emscripten writes them as "function _glX(", newer as "var _glX =").
file(READ ${JS} script)
string(REGEX MATCHALL "(function|var) _(emscripten_)?glu?[A-Z][A-Za-z0-9]*" found "${script}")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${JS} carries GL functions of Emscripten's library: ${found}")
endif()
