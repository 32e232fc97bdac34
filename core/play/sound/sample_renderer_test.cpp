/*
 * Checks the sample voice at two levels: the numbers that plan derives from a zone, and the
 * buffers that render mixes from such plans. Tests usually take a plain zone from zoneOver, change
 * the fields they are about and render it through play at 1000 Hz, where a frame is one
 * millisecond and, at key 60, one sample point. The data is mostly either flat at 16384, half of
 * full scale, which lays bare the envelope and gains, or numbered, so that pointIndex can turn a
 * full-level output value back into the point played.
 */
#include "core/play/sound/sample_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pindrake::core::play::sound {
namespace {

using soundfont::LoopMode;
using soundfont::Sample;
using soundfont::Zone;

// A zone over `data` at `sampleRate` with root key 60, no tuning, no envelope stages
// (sustain at full level) and the window and loop covering the whole sample.
Zone zoneOver(std::vector<int16_t> data, int32_t sampleRate = 1000,
              LoopMode mode = LoopMode::NONE) {
  // Taken before `data` is moved into the sample, because its size cannot be relied on afterwards.
  const auto n = static_cast<int32_t>(data.size());
  Zone z{};
  z.sample = std::make_shared<const Sample>(Sample{"s", std::move(data), sampleRate, 60, 0});
  z.loopMode = mode;
  z.keyHi = 127;
  z.velHi = 127;
  z.end = n;
  z.loopEnd = n;
  z.rootKey = 60;
  z.scaleTuning = 100;
  return z;
}

// Points 100, 200, 300, …: each frame's value tells which point it played.
std::vector<int16_t> numbered(int32_t n) {
  // The values must fit in int16_t, so n may be at most 327; the largest used here, 300, ends at
  // 30000.
  std::vector<int16_t> d(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    d[static_cast<std::size_t>(i)] = static_cast<int16_t>(100 * (i + 1));
  return d;
}

// Equals the renderer's HEADROOM, the one gain factor that is not 1 in this case, and has to
// change with it.
constexpr float FULL_GAIN = 0.6f;  // velocity 127, gain 1, no attenuation

std::vector<float> play(const Zone& z, double seconds, int32_t key = 60, int32_t velocity = 127,
                        double rate = 1000, float gain = 1.0f) {
  return SampleRenderer::render(std::span<const Zone>(&z, 1), key, velocity, seconds, rate, gain);
}

// The point a frame played at full level: 0 for silence.
int pointIndex(float v) { return static_cast<int>(std::lround(v / FULL_GAIN * 32768 / 100)) - 1; }

TEST(SampleRenderer, UnitStepReproducesTheSamplePoints) {
  const Zone z = zoneOver(numbered(300));
  const std::vector<float> out = play(z, 0.2);
  // Released at frame 200 with a 1-frame release: frame 200 is the last that sounds.
  ASSERT_EQ(out.size(), 201u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The point is rounded to float before the gain is applied, as pointAt does, so the comparison
    // can be exact. Frame 200 is still at full level because the release starts at exp(0) = 1.
    const float point = static_cast<float>(100.0 * static_cast<double>(i + 1) / 32768);
    EXPECT_EQ(out[i], static_cast<float>(1.0 * point * static_cast<double>(FULL_GAIN))) << i;
  }
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, 0.2, 1000, 1).step, 1.0);
}

TEST(SampleRenderer, StepFollowsKeyScaleTuningAndRates) {
  Zone z = zoneOver(numbered(10), 22050);
  // Captures z by reference, so each later change to the zone shows in the next call.
  const auto step = [&](int32_t key, double rate) {
    return SampleRenderer::plan(z, key, 100, 1, rate, 1).step;
  };
  EXPECT_EQ(step(72, 44100), 1.0);  // an octave up at half the rate
  EXPECT_EQ(step(60, 44100), 0.5);
  // With a scale tuning of 0 the key no longer matters, leaving only the ratio of the rates, 22050
  // / 44100.
  z.scaleTuning = 0;
  EXPECT_EQ(step(72, 44100), 0.5);
  EXPECT_EQ(step(20, 44100), 0.5);
  // 12 keys at 50 cents each are 600 cents, half an octave.
  z.scaleTuning = 50;
  EXPECT_DOUBLE_EQ(step(72, 44100), std::pow(2.0, 0.5) * 0.5);
  z.scaleTuning = 100;
  // The octave of tuning down cancels the octave that key 72 adds.
  z.tuneCents = -1200;
  EXPECT_EQ(step(72, 44100), 0.5);
  z.sample = std::make_shared<const Sample>(Sample{"zero rate", {1, 2}, 0, 60, 0});
  EXPECT_EQ(step(60, 44100), 0.0);
}

TEST(SampleRenderer, EnvelopeStagesInFrames) {
  Zone z = zoneOver(std::vector<int16_t>(400, 16384));
  // Ten frames per stage: delay from 0, attack from 10, hold from 20, decay from 30, sustain from
  // 40.
  z.delay = z.attack = z.hold = z.decay = 0.01;
  z.sustain = 60;
  z.release = 0.01;
  const auto plan = SampleRenderer::plan(z, 60, 127, 0.1, 1000, 1);
  EXPECT_EQ(plan.decayEnd, 40);
  EXPECT_EQ(plan.noteOff, 100);
  EXPECT_EQ(plan.releaseFrames, 10);
  // The release of 10 frames follows the later of decay end (40) and note-off (100).
  EXPECT_EQ(plan.totalFrames, 110);
  const double S = std::pow(10.0, -60.0 / 200);
  EXPECT_EQ(plan.sustainLevel, S);
  const std::vector<float> out = play(z, 0.1);
  ASSERT_EQ(out.size(), 110u);
  // Frame 15 is 5 of 10 frames into the attack, hence 0.5. Frames 35 and 105 are halfway through
  // the decay and the release, where exp(-5 * 5 / 10) = exp(-2.5).
  const struct {
    std::size_t frame;
    double level;
  } levels[] = {{0, 0},    {9, 0},
                {15, 0.5}, {25, 1},
                {30, 1},   {35, S + (1 - S) * std::exp(-2.5)},
                {40, S},   {99, S},
                {100, S},  {105, S * std::exp(-2.5)}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.frame);
    EXPECT_FLOAT_EQ(out[l.frame], static_cast<float>(l.level * 0.5 * FULL_GAIN));
  }
}

// Long decay and release stages (hundreds of frames each) follow the exponential
// frame by frame, across every point where the running product is renewed.
TEST(SampleRenderer, LongDecayAndReleaseFollowTheExponential) {
  // 2000 points at step 1 outlast the 1600 frames, so the window's end cannot cut the envelope
  // short.
  Zone z = zoneOver(std::vector<int16_t>(2000, 16384));
  z.decay = 0.7;
  z.sustain = 100;
  z.release = 0.6;
  const double S = std::pow(10.0, -100.0 / 200);
  const std::vector<float> out = play(z, 1.0);
  ASSERT_EQ(out.size(), 1600u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i);
    // The factor is renewed every 256 steps counted from the start of each stage: at frames 256
    // and 512 in the decay, and 1256 and 1512 in the release.
    const double level = i < 700    ? S + (1 - S) * std::exp(-5 * t / 700)
                          : i < 1000 ? S
                                     : S * std::exp(-5 * (t - 1000) / 600);
    ASSERT_FLOAT_EQ(out[i], static_cast<float>(level * 0.5 * FULL_GAIN)) << "frame " << i;
  }
}

TEST(SampleRenderer, ReleaseFramesAreCappedAndAtLeastOne) {
  Zone z = zoneOver(numbered(10), 44100);
  z.release = 4;
  // 4 seconds are cut to 1.5, and 1.5 * 44100 = 66150.
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, 1, 44100, 1).releaseFrames, 66150);
  z.release = 0;
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, 1, 44100, 1).releaseFrames, 1);
  // Negative and NaN times release the note at once, and a huge one saturates instead of
  // overflowing.
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, -5, 44100, 1).noteOff, 0);
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, std::nan(""), 44100, 1).noteOff, 0);
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, 1e300, 44100, 1).noteOff, INT32_MAX);
}

TEST(SampleRenderer, ANoteOfNoLengthIsOnlyItsReleaseTail) {
  Zone z = zoneOver(numbered(100));
  z.release = 0.02;
  const std::vector<float> out = play(z, 0);
  ASSERT_EQ(out.size(), 20u);
  EXPECT_EQ(pointIndex(out[0]), 0);  // the level at frame 0 is full
  EXPECT_GT(out[19], 0.0f);
  // The release falls from the envelope's level at note-off. With an attack, that level is 0 at
  // frame 0, so the whole tail is silent.
  z.attack = 0.005;
  const std::vector<float> silent = play(z, 0);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0; }));
}

TEST(SampleRenderer, LoopModes) {
  // NONE stops at the window's end even when the note is longer.
  const std::vector<float> once = play(zoneOver(numbered(100)), 1.0);
  ASSERT_EQ(once.size(), 1001u);
  EXPECT_EQ(pointIndex(once[99]), 99);
  EXPECT_TRUE(std::all_of(once.begin() + 100, once.end(), [](float v) { return v == 0; }));

  // CONTINUOUS loops over points 50 to 99 for the whole note, release included.
  Zone loop = zoneOver(numbered(100), 1000, LoopMode::CONTINUOUS);
  loop.loopStart = 50;
  loop.release = 0.5;
  const std::vector<float> cont = play(loop, 1.0);
  ASSERT_EQ(cont.size(), 1500u);
  // The frames on both sides of each wrap: position 100 goes back to 50 at frame 100 and again at
  // frame 150. Frame 777 plays 50 + 727 % 50 = 77.
  for (std::size_t i : {0u, 99u, 100u, 149u, 150u, 777u, 1000u}) {
    SCOPED_TRACE(i);
    const std::size_t expected = i < 100 ? i : 50 + (i - 50) % 50;
    // pointIndex assumes full level, which the release does not hold, so later frames are only
    // checked for sound.
    if (i < 1000) {
      EXPECT_EQ(pointIndex(cont[i]), static_cast<int>(expected));
    } else {
      EXPECT_GT(cont[i], 0.0f);
    }
  }
  EXPECT_GT(cont[1499], 0.0f);

  // UNTIL_RELEASE leaves the loop at the release and plays on to the window's end.
  Zone until = zoneOver(numbered(150), 1000, LoopMode::UNTIL_RELEASE);
  // Frame 120 goes on from point 70, where the loop left off, passes loopEnd without wrapping and
  // reaches point 149 at frame 199.
  until.loopStart = 50;
  until.loopEnd = 100;
  until.release = 1.0;
  const std::vector<float> out = play(until, 0.12);
  ASSERT_EQ(out.size(), 1120u);
  EXPECT_EQ(pointIndex(out[119]), 69);  // 50 + (119 - 50) % 50
  EXPECT_GT(out[120], 0.0f);
  EXPECT_GT(out[199], 0.0f);  // point 149, the last of the window
  EXPECT_TRUE(std::all_of(out.begin() + 200, out.end(), [](float v) { return v == 0; }));
}

TEST(SampleRenderer, ALoopWithoutLengthRunsOutIntoSilence) {
  Zone z = zoneOver(numbered(100), 1000, LoopMode::CONTINUOUS);
  // An empty loop never wraps, yet the mode still skips the window-end test, so the position runs
  // past the data, where pointAt gives 0.
  z.loopStart = z.loopEnd = 40;
  const std::vector<float> out = play(z, 0.5);
  ASSERT_EQ(out.size(), 501u);
  EXPECT_EQ(pointIndex(out[99]), 99);
  EXPECT_TRUE(std::all_of(out.begin() + 100, out.end(), [](float v) { return v == 0; }));
}

TEST(SampleRenderer, HugeStepsStillEndEveryNote) {
  // Steps so large that subtracting the loop no longer moves the position, and an
  // infinite one.
  for (int32_t scale : {3000, 30000}) {
    SCOPED_TRACE(scale);
    Zone z = zoneOver(numbered(100), 1000, LoopMode::CONTINUOUS);
    z.loopStart = 10;
    // Key 127 is 67 keys above the root: 3000 cents each make 167.5 octaves, a finite step, while
    // 30000 make 1675, beyond the range of double. There fmod yields NaN, and wrap falls back to
    // the loop start.
    z.scaleTuning = scale;
    const std::vector<float> out = play(z, 0.05, 127);
    EXPECT_EQ(out.size(), 51u);
    for (float v : out) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(SampleRenderer, ALongNoteIsCutToTwelveSeconds) {
  const Zone z = zoneOver(numbered(100), 1000, LoopMode::CONTINUOUS);
  // The cap is 12 * 1000 frames. It falls before the note-off at frame 20000, so the buffer ends
  // without a release.
  EXPECT_EQ(play(z, 20.0).size(), 12000u);
}

TEST(SampleRenderer, Gains) {
  Zone z = zoneOver(std::vector<int16_t>(10, 16384));
  const auto first = [&](int32_t velocity, float gain) {
    return play(z, 0.005, 60, velocity, 1000, gain)[0];
  };
  EXPECT_EQ(first(127, 1), 0.5f * FULL_GAIN);
  // Velocity counts squared: 64 / 127 is about 0.504, which gives a gain of about 0.254.
  EXPECT_FLOAT_EQ(first(64, 1), static_cast<float>(0.5 * 0.6 * (64 / 127.0) * (64 / 127.0)));
  EXPECT_FLOAT_EQ(first(127, 2), 0.5f * 1.2f);
  // Attenuation is scaled by 0.4 before conversion, so 200 centibels give 10^(-0.4 * 200 / 200),
  // about 0.398.
  z.attenuation = 200;
  EXPECT_FLOAT_EQ(first(127, 1), static_cast<float>(0.3 * std::pow(10.0, -0.4)));
  z.attenuation = 5000;  // clamped to 1440 centibels
  EXPECT_FLOAT_EQ(first(127, 1), static_cast<float>(0.3 * std::pow(10.0, -2.88)));
  z.attenuation = -300;  // clamped to 0
  EXPECT_EQ(first(127, 1), 0.5f * FULL_GAIN);
  z.attenuation = 0;
  z.sustain = -100;  // a sustain above full level is full level
  EXPECT_EQ(SampleRenderer::plan(z, 60, 127, 1, 1000, 1).sustainLevel, 1.0);
}

TEST(SampleRenderer, LayersAddAndSilentZonesKeepTheLength) {
  const Zone z = zoneOver(numbered(100));
  const std::vector<Zone> layers = {z, z};
  const std::vector<float> one = play(z, 0.05);
  const std::vector<float> two = SampleRenderer::render(layers, 60, 127, 0.05, 1000, 1);
  ASSERT_EQ(one.size(), two.size());
  // Doubling a float is exact, so the two layers can be compared without a tolerance.
  for (std::size_t i = 0; i < one.size(); ++i) EXPECT_EQ(two[i], 2 * one[i]);

  // A sample rate of 0 makes the step 0 and add skips the zone, but its plan still sets the
  // length: 50 held frames and 100 of release.
  Zone mute = zoneOver(numbered(100), 0);
  mute.release = 0.1;
  const std::vector<float> silent = play(mute, 0.05);
  EXPECT_EQ(silent.size(), 150u);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0; }));
  const std::vector<float> zeroGain = play(z, 0.05, 60, 127, 1000, 0.0f);
  EXPECT_TRUE(std::all_of(zeroGain.begin(), zeroGain.end(), [](float v) { return v == 0; }));
  // With no zones the length stays at its starting value of 1 frame.
  EXPECT_EQ(SampleRenderer::render({}, 60, 127, 1, 1000, 1).size(), 1u);
}

}  // namespace
}  // namespace pindrake::core::play::sound
