// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "support/battle_field.h"

namespace battle_test {

// The reduced battle field (support/battle_field.h) as a test fixture.
class BattleFixture : public ::testing::Test, public test::BattleField {};

}  // namespace battle_test
