// SPDX-License-Identifier: MIT
#include "shell/scene_loop.h"

#include <SDL/SDL.h>
#include <memory>

#include "platform/events.h"
#include "platform/key_state.h"
#include "platform/pacing.h"
#include "scenes/hypercube.h"
#include "scenes/hypersphere.h"
#include "shell/frame.h"
#include "view/camera.h"

// The paced frame loop, the same for every model; at least one frame is drawn.
template <class Model>
static void run_frames(Model& model)
{
    // Made afresh on each call, so a scene opens with the camera at azimuth 0, height 0 and
    // distance 8.
    Camera camera;
    FramePacer pacer;
    pacer.start(SDL_GetTicks());
    bool quit = false;
    while (!quit) {
        pacer.begin_frame();
        // Fetched before the update, which moves the camera by the held keys; the null argument
        // means the array's length isn't wanted.
        key_state = SDL_GetKeyState(nullptr);
        update_and_draw_frame(model, camera);
        pace_frame(pacer);
        quit = quit_requested();
    }
}

// Each model lives on the heap until its loop ends; a failed allocation leaves as std::bad_alloc,
// which main turns into exit status 3.
void run_scene(std::uint8_t choice)
{
    switch (choice) {
    case 1: {
        std::unique_ptr<Hypercube> cube(new Hypercube());
        run_frames(*cube);
        break;
    }
    case 2: {
        std::unique_ptr<Hypersphere> dense(new Hypersphere(12, 5, 21));
        run_frames(*dense);
        break;
    }
    case 3: {
        std::unique_ptr<Hypersphere> sparse(new Hypersphere(3, 10, 1001));
        run_frames(*sparse);
        break;
    }
    default: break;
    }
}
