#include "core/play/pattern/pattern_rng.h"

#include <gtest/gtest.h>

namespace pindrake::core::play::pattern {
namespace {

TEST(PatternRng, Placeholder) { EXPECT_EQ(patternKeyText(0, {3, "drums", 5}), "0|3|drums|5"); }

}  // namespace
}  // namespace pindrake::core::play::pattern
