// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Runs the scene of the choice (1 hypercube, 2 and 3 the hypersphere clouds)
// until a quit is seen; returns at once for 0.
void run_scene(std::uint8_t choice);
