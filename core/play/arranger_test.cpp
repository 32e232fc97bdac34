#include "core/play/arranger.h"

#include <gtest/gtest.h>

namespace pindrake::core::play {
namespace {

TEST(Arranger, PartsCarryLabelChannelAndProgram) {
  struct Case {
    Part part;
    const char* label;
    int32_t channel;
    int32_t program;
  };
  const Case cases[] = {
      {Part::PIANO, "Piano", 0, 0},
      {Part::BASS, "Bass", 1, 32},
      {Part::DRUMS, "Drums", 9, 0},
      {Part::GUITAR, "Guitar", 2, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.part));
    EXPECT_EQ(label(c.part), c.label);
    EXPECT_EQ(channel(c.part), c.channel);
    EXPECT_EQ(program(c.part), c.program);
  }
}

TEST(Arranger, SwingTempoIncludesBothEnds) {
  EXPECT_TRUE(SWING_TEMPO.contains(100));
  EXPECT_TRUE(SWING_TEMPO.contains(180));
  EXPECT_FALSE(SWING_TEMPO.contains(99));
  EXPECT_FALSE(SWING_TEMPO.contains(181));
  EXPECT_EQ(swingRatio(100), 0.69);
  EXPECT_EQ(swingRatio(180), 0.69);
  EXPECT_EQ(swingRatio(99), 2.0 / 3.0);
  EXPECT_EQ(swingRatio(181), 2.0 / 3.0);
}

}  // namespace
}  // namespace pindrake::core::play
