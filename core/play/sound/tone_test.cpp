/*
 * Checks the recipe builders field by field, then the renderer through its observable promises: it
 * adds rather than overwrites, stops after the fade, respects the buffer's end, repeats its noise
 * exactly and survives absurd lengths. The builder tests compare plain numbers, while the renderer
 * tests mostly compare one rendering with another, so they hold without stored samples. Only the
 * last test pins actual sample values, and a deliberate change to the synthesis has to update
 * those.
 */
#include "core/play/sound/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/play/sound/tone_renderer.h"
#include "testing/audio_golden.h"

namespace pindrake::core::play::sound {
namespace {

using testing::AudioGolden;

constexpr double RATE = 44100;

TEST(Tone, HarmonicBuildsPartialsOnTheFundamental) {
  const Tone::Recipe r =
      Tone::harmonic(Tone::PIANO_HARMONICS, 440, Tone::PIANO_LEVEL, Tone::PIANO_DECAY);
  // The partials are the whole multiples 1 to 4 of 440.
  EXPECT_EQ(r.freqs, (std::vector<double>{440, 880, 1320, 1760}));
  EXPECT_EQ(r.amps, (std::vector<double>{1, 0.45, 0.18, 0.08}));
  EXPECT_EQ(r.level, 0.09);
  EXPECT_EQ(r.decay, 1.4);
  // An unset length leaves the duration to the caller, unlike the noise, skin and cymbal recipes
  // below, which carry their own.
  EXPECT_FALSE(r.length.has_value());
  EXPECT_EQ(r.attack, Tone::ATTACK);
  EXPECT_EQ(r.sweepDepth, 0);
  EXPECT_EQ(r.sweepTime, 0.03);
  EXPECT_EQ(r.noiseLevel, 0);
  EXPECT_EQ(r.noiseDecay, 0.05);
  // The sum is 0 when the two filters and the amplitude modulation are all off.
  EXPECT_EQ(r.highPass + r.lowPass + r.amRate, 0);
}

TEST(Tone, NoiseSkinAndCymbalBuilders) {
  // The attack is not given here, yet 0.006 is expected: it comes from the default in
  // NoiseOptions, which is tied to Tone::ATTACK below.
  const Tone::Recipe n = Tone::noise(0.05, 0.02, {.highPass = 3000});
  EXPECT_TRUE(n.freqs.empty());
  EXPECT_EQ(n.length, 0.08);
  EXPECT_EQ(n.attack, 0.006);
  EXPECT_EQ(n.noiseLevel, 1.0);
  EXPECT_EQ(n.noiseDecay, 0.02);
  EXPECT_EQ(n.highPass, 3000);
  EXPECT_EQ(NoiseOptions{}.attack, Tone::ATTACK);

  const Tone::Recipe s = Tone::skin(330, 0.04, 0.3, 0.5);
  ASSERT_EQ(s.freqs.size(), 2u);
  EXPECT_EQ(s.freqs[0], 330);
  // The second partial is 1.52 times the first, 330 × 1.52 = 501.6. The product is rounded in
  // binary, hence the tolerant comparison here and for the length.
  EXPECT_DOUBLE_EQ(s.freqs[1], 501.6);
  EXPECT_DOUBLE_EQ(*s.length, 0.12);
  EXPECT_EQ(s.noiseLevel, 0.5);
  EXPECT_EQ(s.sweepDepth, 0.12);
  EXPECT_EQ(s.noiseDecay, 0.012);
  EXPECT_EQ(s.highPass, 1500);

  const Tone::Recipe c = Tone::cymbal(0.3, 0.4, 0.11, 6000);
  // The call passes no frequencies, so these four are fixed by the builder. They are not multiples
  // of one fundamental.
  EXPECT_EQ(c.freqs, (std::vector<double>{3300, 4690, 5910, 7620}));
  EXPECT_EQ(c.length, 0.4);
  EXPECT_EQ(c.noiseDecay, 0.3);
  EXPECT_EQ(c.highPass, 6000);
  EXPECT_EQ(c.lowPass, 0);
}

TEST(Tone, TheClickIsOnePartialRenderedIntoWholeFrames) {
  const Tone::Recipe accent = Tone::click(true);
  EXPECT_EQ(accent.freqs, std::vector<double>{Tone::ACCENT_HZ});
  EXPECT_EQ(accent.amps, std::vector<double>{1});
  EXPECT_EQ(accent.level, Tone::CLICK_GAIN);
  EXPECT_EQ(accent.decay, Tone::CLICK_DECAY);
  EXPECT_EQ(Tone::click(false).freqs, std::vector<double>{Tone::CLICK_HZ});
  // 4189 frames at 44100 Hz are about 0.095 second, the length of the click plus the 0.06-second
  // fade.
  EXPECT_EQ(ToneRenderer::sound(accent, Tone::CLICK_GAIN, Tone::CLICK_LENGTH, RATE).size(), 4189u);
}

std::vector<float> filled(std::size_t n, float v) { return std::vector<float>(n, v); }

TEST(ToneRenderer, WithoutPartialsOrNoiseNothingIsAdded) {
  Tone::Recipe silent = Tone::noise(0.1, 0.05);
  // The noise recipe has no partials, so setting its level to 0 removes the last source. Each
  // frame then adds exactly 0, and the prefilled 0.25 can be compared without a tolerance.
  silent.noiseLevel = 0;
  std::vector<float> buffer = filled(5000, 0.25f);
  ToneRenderer::render(buffer, silent, 1.0, 0.05, RATE);
  EXPECT_EQ(buffer, filled(5000, 0.25f));
}

TEST(ToneRenderer, AddsIntoTheBufferAndStopsAfterTheTail) {
  const Tone::Recipe r = Tone::harmonic(Tone::BASS_HARMONICS, 110, 1, 0.5);
  // Length 0: only the 0.06-second tail (2646 frames) sounds, still ramped by the attack.
  std::vector<float> buffer = filled(4000, 0.5f);
  ToneRenderer::render(buffer, r, 1.0, 0.0, RATE);
  EXPECT_EQ(buffer[0], 0.5f);  // the attack starts from 0
  EXPECT_NE(buffer[100], 0.5f);
  // The last frame of the fade still has the factor 1 - 2645/2646, about 0.0004, which is small
  // but visible next to 0.5.
  EXPECT_NE(buffer[2645], 0.5f);
  EXPECT_TRUE(std::all_of(buffer.begin() + 2646, buffer.end(), [](float v) { return v == 0.5f; }));
  // Adding is adding: the prefilled buffer holds 0.5 more than a zeroed one.
  const std::vector<float> fresh = ToneRenderer::sound(r, 1.0, 0.0, RATE);
  ASSERT_EQ(fresh.size(), 2646u);
  // Exact equality holds because render converts the sample to float before adding it, so both
  // buffers receive the same float.
  EXPECT_EQ(buffer[100], 0.5f + fresh[100]);
}

TEST(ToneRenderer, AShortBufferIsFilledToItsEnd) {
  const Tone::Recipe r = Tone::skin(330, 0.18, 0.35, 0.15);
  const std::vector<float> full = ToneRenderer::sound(r, 0.35, *r.length, RATE);
  std::vector<float> shorter(1000);
  ToneRenderer::render(shorter, r, 0.35, *r.length, RATE);
  // The buffer size only limits the number of frames and never enters the envelope, so the short
  // rendering has to be an exact prefix of the full one.
  EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), full.begin()));
  std::vector<float> longer(full.size() + 500);
  ToneRenderer::render(longer, r, 0.35, *r.length, RATE);
  EXPECT_TRUE(std::equal(full.begin(), full.end(), longer.begin()));
  EXPECT_TRUE(std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(full.size()), longer.end(),
                          [](float v) { return v == 0.0f; }));
}

TEST(ToneRenderer, TheNoiseIsSeededFromTheRecipe) {
  const Tone::Recipe r = Tone::noise(0.35, 0.09, {.highPass = 900, .lowPass = 5000});
  EXPECT_EQ(ToneRenderer::sound(r, 0.35, 0.2, RATE), ToneRenderer::sound(r, 0.35, 0.2, RATE));
  Tone::Recipe other = r;
  other.noiseDecay = 0.1;
  // Without partials the seed depends on the decay alone: 0.09 gives 900 and 0.1 gives 1000.
  EXPECT_NE(ToneRenderer::sound(r, 0.35, 0.2, RATE), ToneRenderer::sound(other, 0.35, 0.2, RATE));
  // Seeds are 32-bit: the sum of the partials and the decay saturate, then wrap.
  Tone::Recipe huge = Tone::harmonic(Tone::PIANO_HARMONICS, 1e12, 1, 1);
  // The partials add up to 1e13, which saturates to 2147483647. Times 31 plus 500, from the
  // default decay of 0.05, this wraps to -2147483179.
  EXPECT_EQ(ToneRenderer::noiseSeed(huge), static_cast<int32_t>(31u * 2147483647u + 500u));
  // A NaN sum counts as 0, which leaves only the 500 of the decay.
  huge.freqs = {std::nan("")};
  EXPECT_EQ(ToneRenderer::noiseSeed(huge), 500);
}

TEST(ToneRenderer, FiltersShapeOnlyTheNoise) {
  // Unfiltered, high-passed only, low-passed only and both, from one noise sequence.
  Tone::Recipe plain = Tone::noise(1, 0.05);
  // The cutoffs do not enter the seed, and all four recipes share one decay and have no partials,
  // so the energies below differ through the filters alone.
  Tone::Recipe high = Tone::noise(1, 0.05, {.highPass = 5000});
  Tone::Recipe low = Tone::noise(1, 0.05, {.lowPass = 500});
  Tone::Recipe both = Tone::noise(1, 0.05, {.highPass = 5000, .lowPass = 500});
  const auto energy = [](const Tone::Recipe& r) {
    double e = 0;
    for (float v : ToneRenderer::sound(r, 1, 0.2, RATE)) e += static_cast<double>(v) * v;
    return e;
  };
  const double ePlain = energy(plain);
  EXPECT_LT(energy(high), ePlain);
  EXPECT_LT(energy(low), ePlain);
  // The filters run in series, so using both has to leave less energy than either one.
  EXPECT_LT(energy(both), std::min(energy(high), energy(low)));
}

TEST(ToneRenderer, AbsurdLengthsStayBounded) {
  const Tone::Recipe r = Tone::harmonic(Tone::PIANO_HARMONICS, 440, 0.09, 1.4);
  EXPECT_EQ(ToneRenderer::sound(r, 1, 20.0, RATE).size(), 884646u);  // 20.06 seconds
  // The product saturates instead of overflowing, and the 60-second cap then gives 60 × 1000
  // frames.
  EXPECT_EQ(ToneRenderer::sound(r, 1, 1e300, 1000).size(), 60000u);
  EXPECT_EQ(ToneRenderer::sound(r, 1, std::nan(""), RATE).size(), 1u);
  EXPECT_EQ(ToneRenderer::sound(r, 1, -3, RATE).size(), 1u);
  std::vector<float> buffer(100);
  // Calls render directly, past the minimum of one frame in sound. The end of the sound lies far
  // below 0, so the loop never runs and the buffer stays silent.
  ToneRenderer::render(buffer, r, 1, -1e300, RATE);
  EXPECT_EQ(buffer, std::vector<float>(100));
}

// The click and the pitched parts' fallback tones, each at its own gain.
TEST(ToneRenderer, RenderedTonesMatchTheirGoldenValues) {
  // The whole number in each golden is the frame count: 0.2 second plus the 0.06-second fade is
  // 0.26 × 44100 = 11466. The pitches come from note numbers with 69 at 440 Hz, so bass 40 is
  // about 82.4 Hz and guitar 64 about 329.6 Hz.
  const struct {
    Tone::Recipe recipe;
    double gain, length;
    AudioGolden golden;
  } cases[] = {
      // clang-format off
      {Tone::click(true), Tone::CLICK_GAIN, Tone::CLICK_LENGTH,
       {"accented click", 4189, 65.409857290161654,
        {{1, 0.00041615509}, {7, 0.00633360632}, {100, -0.0673238486},
         {1000, 0.0344379432}, {4000, 7.89568548e-06}}}},
      {Tone::click(false), Tone::CLICK_GAIN, Tone::CLICK_LENGTH,
       {"click", 4189, 65.414418908976856,
        {{1, 0.00026570115}, {7, 0.00594346458}, {100, 0.0758981928},
         {1000, -0.0358139947}, {4000, -9.20553066e-06}}}},
      {Tone::harmonic(Tone::PIANO_HARMONICS, 440, 0.09, 1.4), 0.09, 0.2,
       {"piano 69", 11466, 559.78867309422856,
        {{1, 0.000116347743}, {7, 0.00265404489}, {100, 0.00454116473},
         {1000, -0.0193915814}, {4000, -0.0944266692}}}},
      {Tone::harmonic(Tone::BASS_HARMONICS, 440 * std::pow(2.0, (40 - 69) / 12.0), 0.28, 0.9),
       0.28, 0.1,
       {"bass 40", 7056, 953.57143796763012,
        {{1, 4.97941401e-05}, {7, 0.00138779427}, {100, 0.119550742},
         {1000, -0.311450928}, {4000, 0.0223862194}}}},
      {Tone::harmonic(Tone::GUITAR_HARMONICS, 440 * std::pow(2.0, (64 - 69) / 12.0), 0.08, 0.7),
       0.08, 0.05,
       {"guitar 64", 4851, 184.88373407000381,
        {{1, 0.000127816893}, {7, 0.00294250925}, {100, -0.0230241362},
         {1000, 0.00471421005}, {4000, -0.0364838652}}}},
      // clang-format on
  };
  for (const auto& c : cases) {
    testing::expectAudio(ToneRenderer::sound(c.recipe, c.gain, c.length, RATE), c.golden);
  }
}

}  // namespace
}  // namespace pindrake::core::play::sound
