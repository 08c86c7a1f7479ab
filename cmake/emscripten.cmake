# SPDX-License-Identifier: MIT
# The page's toolchain: Emscripten's own, wherever em-config says it is
# (CMakePresets.json's page presets name this file, which takes no path).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE found)
if(NOT found EQUAL 0 OR NOT emscripten_root)
  message(FATAL_ERROR "em-config gives no EMSCRIPTEN_ROOT: scripts/setup.sh --web installs Emscripten")
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
