// SPDX-License-Identifier: MIT
// Our own share of a frame: the same update and both eyes' draw as
// frame_bench, built from the same model sources but linked against gl_sink
// instead of libGL, so that only the models' loops, the projection and the
// colours are timed. The camera and the stereo frame are left out: they are
// a handful of GL state calls per eye.
//
//   core_bench [--frames N] [--scenes 123]
#include "bench_scenes.h"

int main(int argc, char** argv)
{
    const FrameOptions options = parse_frame_options(argc, argv);
    hold_turn_keys();
    for (int scene : options.scenes) {
        with_scene_model(scene, [&](auto& model) {
            warm_up(model);
            const std::vector<double> ms = time_frames(options.frames, [&] {
                model.update();
                model.draw();
                model.draw();
            });
            print_frame_times("core", scene, ms);
        });
    }
    return 0;
}
