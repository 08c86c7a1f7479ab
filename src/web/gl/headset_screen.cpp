// SPDX-License-Identifier: MIT
#include "web/gl/headset_screen.h"

#include "view/stereo_frame.h"

namespace {

// Works out which part of the frame each eye samples and the rectangle in the room that shows it.
// eye_areas() looks for the crossed pair among the viewports, area_of() turns pixels into texture
// coordinates, and screen_quad() takes one such area to corners.
bool same(const Viewport& a, const Viewport& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

constexpr Viewport left_half = {0, 0, eye_view_width, window_height};
constexpr Viewport right_half = {eye_view_width, 0, eye_view_width, window_height};

FrameArea area_of(const Viewport& v)
{
    return {double(v.x) / window_width, double(v.y) / window_height, double(v.x + v.width) / window_width,
            double(v.y + v.height) / window_height};
}

} // namespace

EyeAreas eye_areas(const std::vector<Viewport>& viewports)
{
    // Written as i + 1 < size() so that an empty list does not wrap below zero.
    for (std::size_t i = 0; i + 1 < viewports.size(); ++i) {
        // The left eye's view is in the right half of the crossed pair.
        if (same(viewports[i], right_half) && same(viewports[i + 1], left_half))
            return {area_of(right_half), area_of(left_half)};
    }
    const FrameArea one = viewports.empty() ? FrameArea{0, 0, 1, 1} : area_of(viewports.front());
    return {one, one};
}

ScreenQuad screen_quad(const FrameArea& area)
{
    // Half of a 1024 x 576 frame gives 512 / 576 = 0.889, so a screen 1.4 m tall is about 1.24 m
    // wide.
    const double aspect = (area.right - area.left) * window_width / ((area.top - area.bottom) * window_height);
    const double x = screen_height * aspect / 2, y = screen_height / 2, z = -screen_distance;
    const auto corner = [&](double cx, double cy, double u, double v) {
        return ScreenVertex{float(cx), float(cy), float(z), float(u), float(v)};
    };
    return {corner(-x, -y, area.left, area.bottom), corner(x, -y, area.right, area.bottom),
            corner(-x, y, area.left, area.top), corner(x, y, area.right, area.top)};
}
