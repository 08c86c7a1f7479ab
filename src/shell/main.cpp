// SPDX-License-Identifier: MIT
// Orvane: a stereo viewer of four-dimensional objects.
#include <SDL/SDL.h>
#include <cstdint>
#include <cstdio>
#include <new>

#include "arithmetic/lane_path.h"
#include "info/info_screen.h"
#include "shell/display.h"
#include "shell/scene_loop.h"

int main(int, char**)
{
    // Each line reaches a pipe or a journal as it is printed, and none is lost to a kill.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // A lane path that ORVANE_LANES asks for and this CPU cannot run is refused before any window opens.
    chosen_lane_path();
    try {
        open_display();
        set_gl_state();
        const std::uint8_t choice = show_info_screen();
        run_scene(choice);
    } catch (const StartupError& error) {
        // Exit status 1 when SDL did not start, 2 when no video mode could be set.
        SDL_Quit();
        return error.code + 1;
    } catch (const std::bad_alloc&) {
        puts("Couldn't create the scene: out of memory!");
        SDL_Quit();
        return 3;
    }
    SDL_Quit();
    return 0;
}
