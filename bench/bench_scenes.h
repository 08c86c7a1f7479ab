// SPDX-License-Identifier: MIT
#pragma once

// What every frame benchmark runs: the three scenes as run_scene builds them,
// driven by the same held keys.

#include <SDL/SDL.h>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <cstdio>

#include "frame_stats.h"
#include "platform/program_keys.h"
#include "scenes/hypercube.h"
#include "scenes/hypersphere.h"
#include "shell/display.h"

// q, w and e held all the time turn all three view angles, so the projection
// sees changing angles and the trails are drawn at their full length.
inline void hold_turn_keys()
{
    static HeldKeys keys{SDLK_q, SDLK_w, SDLK_e};
    key_state = keys.keys;
}

// Undrawn frames before the first measured one: the cube turns away from the
// degenerate angles 0, the clouds fill their whole histories.
inline void warm_up(Hypercube& cube)
{
    for (int i = 0; i < 100; ++i) cube.update();
}

inline void warm_up(Hypersphere& cloud)
{
    for (unsigned i = 0; i < cloud.history_length; ++i) cloud.update();
}

// Calls run(model) with the model of scene 1, 2 or 3, built as run_scene does.
template <class Run>
void with_scene_model(int scene, Run run)
{
    if (scene == 1) {
        Hypercube cube;
        run(cube);
    } else if (scene == 2) {
        Hypersphere dense(12, 5, 21);
        run(dense);
    } else if (scene == 3) {
        Hypersphere sparse(3, 10, 1001);
        run(sparse);
    }
}

// The command line of the frame benchmarks: [--frames N] [--scenes 1,2,3].
struct FrameOptions {
    int frames = 200;
    std::vector<int> scenes{1, 2, 3};
    std::vector<const char*> rest; // anything else, in order
};

inline FrameOptions parse_frame_options(int argc, char** argv)
{
    FrameOptions options;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--frames") && i + 1 < argc) {
            options.frames = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--scenes") && i + 1 < argc) {
            options.scenes.clear();
            for (const char* s = argv[++i]; *s; ++s)
                if (*s >= '1' && *s <= '3') options.scenes.push_back(*s - '0');
        } else {
            options.rest.push_back(argv[i]);
        }
    }
    return options;
}

// Opens the viewer's own window and GL state and prints the renderer; false
// when no window could be had (SDL is shut down then).
inline bool open_bench_window()
{
    try {
        open_display();
    } catch (const StartupError&) {
        SDL_Quit();
        return false;
    }
    set_gl_state();
    printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}
