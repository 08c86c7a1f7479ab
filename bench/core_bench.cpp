// SPDX-License-Identifier: MIT
// Our own share of a frame: the same update and both eyes' draw as
// frame_bench, the same models, but with their GL calls bound to gl_sink
// instead of libGL, so that only the models' loops, the projection and the
// colours are timed. The camera and the stereo frame are left out: they are
// a handful of GL state calls per eye.
//
//   core_bench [--frames N] [--scenes 123]
#include "bench_scenes.h"
#include "gl_sink.h"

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
    if (gl_sink_primitives() == 0) {
        puts("core_bench: the models' GL calls did not reach gl_sink: its figures would time libGL");
        return 1;
    }
    return 0;
}
