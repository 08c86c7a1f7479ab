// SPDX-License-Identifier: MIT
#pragma once

// Empties SDL's event queue; true when it held a window close or an Escape key-down.
bool quit_requested();
