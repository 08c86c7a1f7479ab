// SPDX-License-Identifier: MIT
#include "web/gl/presentation.h"

#include "view/stereo_frame.h"

namespace {

constexpr ColourMask all = {true, true, true, true};
constexpr ColourMask none = {false, false, false, false};
// Red-cyan leaves the clear's opaque alpha alone, so the one picture is opaque.
constexpr ColourMask red = {true, false, false, false};
constexpr ColourMask cyan = {false, true, true, false};

constexpr Viewport left_half = {0, 0, eye_view_width, window_height};
constexpr Viewport right_half = {eye_view_width, 0, eye_view_width, window_height};
constexpr Viewport divider = {eye_view_width - 1, 0, 2, window_height};
// One eye's picture, 1:1 and centred: an eye's view is 512 x 576, so the
// window's height is what fits, and a whole-pixel shift keeps every sample.
constexpr Viewport centre = {eye_view_width / 2, 0, eye_view_width, window_height};

} // namespace

PresentedViewport Presentation::viewport(View view, const Viewport& asked)
{
    if (asked == right_half) {
        // The left eye (the camera's eye turned to the left), drawn first.
        left_eye_drawn = true;
        switch (view) {
        case View::crossed: return {asked, all};
        case View::parallel: return {left_half, all};
        case View::red_cyan: return {centre, red};
        case View::one_eye: return {centre, all};
        }
    }
    if (asked == left_half && left_eye_drawn) {
        switch (view) {
        case View::crossed: return {asked, all};
        case View::parallel: return {right_half, all};
        case View::red_cyan: return {centre, cyan};
        case View::one_eye: return {centre, none};
        }
    }
    if (asked == divider) {
        left_eye_drawn = false;
        // Crossed and parallel keep the line in the middle, between the eyes; one picture has none.
        const bool pair = view == View::crossed || view == View::parallel;
        return {asked, pair ? all : none};
    }
    return {asked, all};
}
