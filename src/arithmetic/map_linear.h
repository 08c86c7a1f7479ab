// SPDX-License-Identifier: MIT
#pragma once

// Maps e linearly from [a, b] onto [c, d], without clamping. The arithmetic
// and the result are double: callers that store into a float round there.
double map_linear(float a, float b, float c, float d, float e);
