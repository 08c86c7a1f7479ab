// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "view/camera.h"
#include "web/gl/presentation.h"

namespace {

constexpr Viewport info_or_right_eye = {0, 0, 512, 576};
constexpr Viewport left_eye = {512, 0, 512, 576};
constexpr Viewport divider = {511, 0, 2, 576};
constexpr Viewport centre = {256, 0, 512, 576};
constexpr ColourMask all = {true, true, true, true};
constexpr ColourMask none = {false, false, false, false};

bool same(const PresentedViewport& a, const PresentedViewport& b)
{
    return a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y && a.viewport.width == b.viewport.width &&
           a.viewport.height == b.viewport.height && a.mask.red == b.mask.red && a.mask.green == b.mask.green &&
           a.mask.blue == b.mask.blue && a.mask.alpha == b.mask.alpha;
}

} // namespace

// The program's eye 0 is the left eye: seen from between the eyes, looking at
// the origin, it stands to the left of eye 1 at every orbit angle.
TEST(Presentation, EyeZeroIsTheLeftEye)
{
    for (const float azimuth : {0.0f, 1.0f, 2.5f, -2.0f, 3.1f}) {
        Camera camera;
        camera.azimuth = azimuth;
        camera.height = 1.5f;
        const EyeView e0 = camera.eye_view(0), e1 = camera.eye_view(1);
        const double mid_x = (e0.eye_x + e1.eye_x) / 2, mid_z = (e0.eye_z + e1.eye_z) / 2;
        // Looking at the origin with y up, the viewer's right is forward x up = (mid_z, 0, -mid_x) scaled.
        const double right_x = mid_z, right_z = -mid_x;
        const double along = (e1.eye_x - e0.eye_x) * right_x + (e1.eye_z - e0.eye_z) * right_z;
        EXPECT_GT(along, 0) << "azimuth " << azimuth;
    }
}

// A scene's frame asks for the left eye's half (x 512), the right eye's (x 0)
// and the divider, in that order; each view maps them so.
TEST(Presentation, EachViewMapsTheSceneFrame)
{
    struct Case {
        View view;
        PresentedViewport left, right, line;
    };
    const Case cases[] = {
        {View::crossed, {left_eye, all}, {info_or_right_eye, all}, {divider, all}},
        {View::parallel, {info_or_right_eye, all}, {left_eye, all}, {divider, all}},
        {View::red_cyan,
         {centre, {true, false, false, false}},
         {centre, {false, true, true, false}},
         {divider, none}},
        {View::one_eye, {centre, all}, {centre, none}, {divider, none}},
    };
    for (const Case& c : cases) {
        Presentation presentation;
        // The start-up's viewport, where the info screen draws, then two frames of a scene.
        EXPECT_TRUE(same(presentation.viewport(c.view, info_or_right_eye), {info_or_right_eye, all}));
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_TRUE(same(presentation.viewport(c.view, left_eye), c.left))
                << int(c.view) << " frame " << frame;
            EXPECT_TRUE(same(presentation.viewport(c.view, info_or_right_eye), c.right)) << int(c.view);
            EXPECT_TRUE(same(presentation.viewport(c.view, divider), c.line)) << int(c.view);
        }
    }
}

// The left half before a left eye's is the info screen's, shown as it is; so
// is any viewport outside the layout.
TEST(Presentation, TheInfoScreenAndOtherViewportsPassAsTheyAre)
{
    const Viewport other = {10, 20, 300, 200};
    for (const View view : {View::crossed, View::parallel, View::red_cyan, View::one_eye}) {
        Presentation presentation;
        EXPECT_TRUE(same(presentation.viewport(view, info_or_right_eye), {info_or_right_eye, all})) << int(view);
        EXPECT_TRUE(same(presentation.viewport(view, info_or_right_eye), {info_or_right_eye, all})) << int(view);
        EXPECT_TRUE(same(presentation.viewport(view, other), {other, all})) << int(view);
        // After a whole frame the next left half is again not an eye until a left eye comes.
        presentation.viewport(view, left_eye);
        presentation.viewport(view, divider);
        EXPECT_TRUE(same(presentation.viewport(view, info_or_right_eye), {info_or_right_eye, all})) << int(view);
    }
}

// The view may change between frames: each frame is mapped by the view it is drawn in.
TEST(Presentation, AChangedViewTakesEffectAtTheNextEye)
{
    Presentation presentation;
    presentation.viewport(View::crossed, left_eye);
    EXPECT_TRUE(same(presentation.viewport(View::parallel, info_or_right_eye), {left_eye, all}));
    EXPECT_TRUE(same(presentation.viewport(View::one_eye, divider), {divider, none}));
}

TEST(Presentation, AClearWritesEveryChannel)
{
    const ColourMask mask = Presentation::clear_mask();
    EXPECT_TRUE(mask.red && mask.green && mask.blue && mask.alpha);
}
