// SPDX-License-Identifier: MIT
// The one channel between the page and the program, on the program's side; its
// JS side is the object OrvanePage (page_interface.js). What the page tells
// the program is read once per buffer swap into one PageInputs; what the
// program tells the page is a call each.
#pragma once

#include <cstdint>

// The page's views of the program's crossed-eye frame (src/web/gl/presentation.h).
enum class View { crossed, parallel, red_cyan, one_eye };
// Their names, in the order of View: the one table of them. The page names a view so (its buttons' data-view,
// the address's ?view=, local storage); the program gives the table to the page's side as OrvanePage.views.
constexpr const char* view_names[] = {"crossed", "parallel", "red-cyan", "one-eye"};
constexpr int view_count = int(sizeof view_names / sizeof view_names[0]);
static_assert(view_count == int(View::one_eye) + 1, "a name for each view");

// What the page tells the program.
struct PageInputs {
    // The view the frame is replayed in: the one chosen on the page (src/web/page/views.js), crossed where it
    // names none of view_names, and crossed, the program's own layout, while the headset shows the frame.
    View view;
    // The page asks for the next frame even where it repeats the last one (src/web/page/picture.js).
    bool frame_wanted;
    // WebGL contexts made anew so far, counted by the page's webglcontextrestored listener.
    std::uint32_t contexts_made;
    // The headset view shows the frame (src/web/page/headset.js): each frame sent goes onto its screen too.
    bool headset;
};

// The page's inputs of this moment.
PageInputs read_page_inputs();
// A frame has just been drawn: the page may take it in this task (the browser then drops the drawing buffer).
void tell_page_frame_sent();
// Whether the program can draw: the page is shown and its WebGL context is not lost.
bool page_drawable();
// Hands control back to the browser until the page says it may be drawable again.
void wait_for_page();
