// SPDX-License-Identifier: MIT
#pragma once

#include "view/camera.h"
#include "view/stereo_frame.h"

// One frame of a scene: camera and model follow the held keys, then both eyes
// are drawn with the same angles and the frame is shown.
template <class Model>
void update_and_draw_frame(Model& model, Camera& camera)
{
    camera.update();
    model.update();
    for (int eye = 0; eye < 2; ++eye) {
        begin_eye_view(eye);
        camera.apply(eye);
        model.draw();
        end_eye_view(eye == 1);
    }
}
