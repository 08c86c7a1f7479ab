# SPDX-License-Identifier: MIT
# The page: the program's targets of CMakeLists.txt linked with the stand-ins of
# src/web into orvane.js, orvane.wasm and orvane.data (the pictures, under img/
# in the virtual file system), beside the page orvane.html. scripts/web.sh
# configures it twice, for the page and for the test page.
option(ORVANE_WEB_TEST "The test page: records the arrays handed to the GL and loads the test hooks first" OFF)
set(ORVANE_WEB_OUTPUT "${CMAKE_BINARY_DIR}" CACHE PATH "Where the page and its files are written")

set(web ${PROJECT_SOURCE_DIR}/src/web)
set(web_sources
  ${web}/gl/command_list.cpp
  ${web}/gl/fixed_function.cpp
  ${web}/gl/frame_sender.cpp
  ${web}/gl/gl_calls.cpp
  ${web}/gl/glu_matrices.cpp
  ${web}/gl/headset_screen.cpp
  ${web}/gl/matrix_stack.cpp
  ${web}/gl/presentation.cpp
  ${web}/gl/record_layout.cpp
  ${web}/gl/texture_keeper.cpp
  ${web}/gl/vertex_upload.cpp
  ${web}/gl/webgl_replay.cpp
  ${web}/page/page_interface.cpp
  ${web}/sdl/frame_yield.cpp
  ${web}/sdl/gl_attributes.cpp
  ${web}/sdl/quiet_quit.cpp
)
set(js_libraries ${web}/gl/webgl_backend.js ${web}/gl/headset_backend.js ${web}/sdl/webgl_context.js ${web}/sdl/exit_status.js ${web}/sdl/key_state_read.js ${web}/sdl/page_lifecycle.js)
# Only the test page holds what the tests ask of it: the capture, the brackets, the test-only accessors.
if(ORVANE_WEB_TEST)
  list(APPEND web_sources ${web}/capture/capture.cpp)
  set(test_parts 1)
else()
  set(test_parts 0)
endif()
# Appended to the generated script, where SDL is in scope.
set(post_js ${web}/page/keypad.js ${web}/page/key_events.js ${web}/page/buttons.js ${web}/page/gestures.js
  ${web}/page/views.js ${web}/page/picture.js ${web}/page/controllers.js ${web}/page/headset.js)
set(pictures img/info1.bmp img/info2.bmp)

add_executable(orvane src/shell/main.cpp ${web_sources})
target_link_libraries(orvane PRIVATE orvane_core)
if(ORVANE_WEB_TEST)
  target_compile_definitions(orvane PRIVATE ORVANE_TEST_PARTS)
endif()
target_link_options(orvane PRIVATE -jsDORVANE_TEST_PARTS=${test_parts})
# The GL is WebGL 1 with the GL layer of src/web/gl on it, which owns every GL
# call of the program: nothing of Emscripten's GL library but the context. SDL_Delay waits through Asyncify, so the
# program's own paced loop runs as it is; Escape ends the program, and the page
# then says so.
target_link_options(orvane PRIVATE -sASYNCIFY=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sDISABLE_EXCEPTION_CATCHING=0 -fexceptions)
# Start-up is split where a browser can paint and take input: SDL_SetVideoMode
# hands control back once the context is made (src/web/sdl/webgl_context.js).
# The layer asks for no extension, so none is turned on for it (tens of ms).
target_link_options(orvane PRIVATE "-sASYNCIFY_IMPORTS=['SDL_SetVideoMode']"
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
# The two pictures are 786 KB, nearly all of it runs of one colour: the data
# package carries them compressed (LZ4), and the page unpacks them as it starts.
target_link_options(orvane PRIVATE -sLZ4=1)
set(link_depends)
foreach(picture ${pictures})
  target_link_options(orvane PRIVATE "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/${picture}@${picture}")
  list(APPEND link_depends ${PROJECT_SOURCE_DIR}/${picture})
endforeach()
foreach(library ${js_libraries})
  target_link_options(orvane PRIVATE "SHELL:--js-library ${library}")
endforeach()
# The page's one channel to the program, ahead of the generated script's code.
target_link_options(orvane PRIVATE "SHELL:--pre-js ${web}/page/page_interface.js")
list(APPEND link_depends ${web}/page/page_interface.js)
foreach(script ${post_js})
  target_link_options(orvane PRIVATE "SHELL:--post-js ${script}")
endforeach()
list(APPEND link_depends ${js_libraries} ${post_js})
set_target_properties(orvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANE_WEB_OUTPUT} LINK_DEPENDS "${link_depends}")
add_custom_command(TARGET orvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DJS=${ORVANE_WEB_OUTPUT}/orvane.js -P ${PROJECT_SOURCE_DIR}/cmake/web_gl_check.cmake VERBATIM)

# The page is our own (Debian's emcc fails in its HTML minifier), with its content
# security policy; the test page loads the test hooks as its first script, under it.
set(page ${ORVANE_WEB_OUTPUT}/orvane.html)
set(page_files ${page})
add_custom_command(OUTPUT ${page}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/lib/page_html.py ${web}/page/page.html ${page} ${ORVANE_WEB_TEST}
  DEPENDS ${web}/page/page.html ${PROJECT_SOURCE_DIR}/scripts/lib/page_html.py VERBATIM)
# The manifest, the icons and the service worker, which names this build's version.
set(app_files orvane.webmanifest orvane-192.png orvane-512.png orvane-sw.js)
list(TRANSFORM app_files PREPEND ${ORVANE_WEB_OUTPUT}/)
add_custom_command(OUTPUT ${app_files}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/lib/app_files.py ${ORVANE_WEB_OUTPUT}
  DEPENDS orvane ${page} ${PROJECT_SOURCE_DIR}/scripts/lib/app_files.py ${web}/page/orvane.webmanifest
    ${web}/page/service_worker.js ${PROJECT_SOURCE_DIR}/packaging/icons/orvane-192.png
    ${PROJECT_SOURCE_DIR}/packaging/icons/orvane-512.png VERBATIM)
list(APPEND page_files ${app_files})
if(ORVANE_WEB_TEST)
  add_custom_command(OUTPUT ${ORVANE_WEB_OUTPUT}/test_hooks.js
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/capture/test_hooks.js ${ORVANE_WEB_OUTPUT}/test_hooks.js
    DEPENDS ${web}/capture/test_hooks.js VERBATIM)
  list(APPEND page_files ${ORVANE_WEB_OUTPUT}/test_hooks.js)
else()
  # The one-file page, which runs from file://.
  add_custom_command(OUTPUT ${ORVANE_WEB_OUTPUT}/orvane-standalone.html
    COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/scripts/lib
      python3 ${PROJECT_SOURCE_DIR}/scripts/standalone_page.py ${ORVANE_WEB_OUTPUT}
      ${ORVANE_WEB_OUTPUT}/orvane-standalone.html
    DEPENDS orvane ${page} ${ORVANE_WEB_OUTPUT}/orvane-192.png ${PROJECT_SOURCE_DIR}/scripts/standalone_page.py
      ${PROJECT_SOURCE_DIR}/scripts/lib/page_html.py VERBATIM)
  list(APPEND page_files ${ORVANE_WEB_OUTPUT}/orvane-standalone.html)
endif()
add_custom_target(page ALL DEPENDS ${page_files})
