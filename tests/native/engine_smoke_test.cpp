#include <gtest/gtest.h>
#include "engine/ui.h"
TEST(EngineSmoke, Builds) {
    engine::World w({});
    auto o = w.create("A");
    EXPECT_EQ(o->name(), "A");
}
