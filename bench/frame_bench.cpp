// SPDX-License-Identifier: MIT
// The cost of a frame of each scene as the viewer draws it: the real update,
// both eye views through the real camera and stereo frame, and the swap, in
// the window of the real display set-up, unpaced. glFinish before every clock
// read charges each frame with all of its GL work.
//
//   frame_bench [--frames N] [--scenes 123]
//
// With --frames 1 it draws one frame per scene and nothing else, which is what
// the GL recordings for gl_floor and the call comparison are taken from.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include "bench_scenes.h"
#include "platform/events.h"
#include "shell/frame.h"
#include "view/camera.h"
#include "view/stereo_frame.h"

// Frames drawn before the clock starts, so that Mesa has compiled its code
// for every state the scene uses.
static const int untimed_frames = 10;

int main(int argc, char** argv)
{
    const FrameOptions options = parse_frame_options(argc, argv);
    if (!open_bench_window()) return 1;
    hold_turn_keys();
    const bool recording = options.frames == 1;
    for (int scene : options.scenes) {
        with_scene_model(scene, [&](auto& model) {
            Camera camera;
            warm_up(model);
            for (int i = 0; !recording && i < untimed_frames; ++i) update_and_draw_frame(model, camera);
            glFinish();
            const std::vector<double> ms = time_frames(options.frames, [&] {
                quit_requested();
                update_and_draw_frame(model, camera);
                glFinish();
            });
            print_frame_times("frame", scene, ms);
        });
    }
    SDL_Quit();
    return 0;
}
