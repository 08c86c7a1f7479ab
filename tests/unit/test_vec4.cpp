#include <gtest/gtest.h>
#include "geometry/vec4.h"
TEST(X, Y) {}
