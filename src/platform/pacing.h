// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Frames are scheduled 10 ms apart on SDL's millisecond ticks; an overrun
// restarts the schedule from the present instead of catching up.
class FramePacer {
public:
    static constexpr std::uint32_t period = 10;

    // Schedules the first frame at now.
    void start(std::uint32_t now) { frame_clock = now - period; }
    // Moves the schedule to the start of the next frame.
    void begin_frame() { frame_clock += period; }
    // The milliseconds to wait at now, after the frame was shown; 0 when it is late.
    std::uint32_t delay_after_frame(std::uint32_t now)
    {
        // Taken as signed so that the wrap of the tick counter does no harm.
        const std::int32_t wait = std::int32_t(period - (now - frame_clock));
        if (wait > 0) return std::uint32_t(wait);
        frame_clock = now - period;
        return 0;
    }
    // The scheduled start of the current frame.
    std::uint32_t scheduled_start() const { return frame_clock; }

private:
    std::uint32_t frame_clock = 0;
};

// Waits out the rest of the current frame with SDL_Delay.
void pace_frame(FramePacer& pacer);
