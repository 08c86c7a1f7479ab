# SPDX-License-Identifier: MIT
# cmake -DIN=page.html -DOUT=orvane.html -DHOOKS=ON|OFF -P web_html.cmake
# Writes the page; with HOOKS, the test hooks are its first script.
file(READ ${IN} page)
if(HOOKS)
  set(charset "<meta charset=\"utf-8\">\n")
  string(FIND "${page}" "${charset}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${IN} lacks its line ${charset}")
  endif()
  string(REPLACE "${charset}" "${charset}<script src=\"test_hooks.js\"></script>\n" page "${page}")
endif()
file(WRITE ${OUT} "${page}")
