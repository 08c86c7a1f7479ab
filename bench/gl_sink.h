// SPDX-License-Identifier: MIT
#pragma once

// The primitives that reached gl_sink's glBegin (none when libGL took the calls).
unsigned long gl_sink_primitives();
