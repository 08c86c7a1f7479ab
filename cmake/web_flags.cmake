# SPDX-License-Identifier: MIT
# Compile options of every target in the browser build, beside the common ones
# of CMakeLists.txt (the arithmetic's -ffp-contract=off among them).
# The browser SDL implements SDL 1.2's SDL_GetKeyState but its headers no longer
# declare it; exceptions are caught as on the desktop (start-up errors, out of memory).
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/src/web/sdl/sdl12_compat.h" -fexceptions)
# -O2 for the page, as it always had: -O3 grows the wasm for no frame the page needs.
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
# The generated script makes no code from text (no eval, no new Function), so the
# page's content security policy needs no 'unsafe-eval'.
add_link_options(-sDYNAMIC_EXECUTION=0)
