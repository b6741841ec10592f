#pragma once
// The terrain world of TerrainWorld.h as a GoogleTest fixture.
#include <gtest/gtest.h>

#include "tests/terrain/TerrainWorld.h"

namespace terrain_test {

class TerrainScene : public ::testing::Test, protected TerrainWorld {};

}  // namespace terrain_test
