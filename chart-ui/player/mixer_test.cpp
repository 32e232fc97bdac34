#include <QtTest/QTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "chart-ui/player/mixer.h"
#include "testing/chart-ui/mixer_access.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui::player {
namespace {

using testing::MixerAccess;

// The mixer as plainly written: every sound kept whole, removed as soon as it is
// done, no trimming. The real mixer must give the same samples, bit for bit.
class PlainMixer {
 public:
  struct Sound {
    std::vector<float> data;
    int64_t start;
    int64_t fadeStart = Mixer::NO_FADE;
    int32_t key;
    int32_t fadeLength = 1;
  };
  void schedule(std::vector<float> data, int64_t frame, int32_t key) {
    const int64_t s0 = std::max(frame, position);
    if (key != 0) {
      for (Sound& s : sounds) {
        if (s.key == key && s.start < s0 && s0 < s.fadeStart) {
          s.fadeStart = s0;
          s.fadeLength = 661;
        }
      }
    }
    sounds.push_back({std::move(data), s0, Mixer::NO_FADE, key, 1});
  }
  void silence() {
    std::vector<Sound> kept;
    for (Sound& s : sounds) {
      if (s.start >= position) continue;
      if (s.fadeStart > position) {
        s.fadeStart = position;
        s.fadeLength = 2646;
      }
      kept.push_back(std::move(s));
    }
    sounds = std::move(kept);
  }
  void mixInto(std::vector<float>& b) {
    std::fill(b.begin(), b.end(), 0.0f);
    const int64_t f = position, end = f + static_cast<int64_t>(b.size());
    std::vector<Sound> kept;
    for (Sound& s : sounds) {
      if (s.start >= end) {
        kept.push_back(std::move(s));
        continue;
      }
      for (int64_t i = std::max(f, s.start); i < end; ++i) {
        const int64_t idx = i - s.start;
        if (idx >= static_cast<int64_t>(s.data.size())) break;
        float v = s.data[idx];
        if (i >= s.fadeStart) {
          const int64_t r = s.fadeStart + s.fadeLength - i;
          if (r < 1) break;
          v *= static_cast<float>(r) / static_cast<float>(s.fadeLength);
        }
        b[i - f] += v;
      }
      const bool done = end - s.start >= static_cast<int64_t>(s.data.size()) ||
                        (s.fadeStart != Mixer::NO_FADE && end >= s.fadeStart + s.fadeLength);
      if (!done) kept.push_back(std::move(s));
    }
    sounds = std::move(kept);
    position = end;
  }
  std::vector<Sound> sounds;
  int64_t position = 0;
};

std::vector<float> constant(std::size_t n, float v) { return std::vector<float>(n, v); }

std::vector<float> mixBlock(Mixer& m, std::size_t n = 512) {
  std::vector<float> b(n, 7.0f);
  m.mixInto(b);
  return b;
}

}  // namespace

class MixerTest : public QObject {
  Q_OBJECT
 private slots:
  void lateSoundStartsWithTheNextBlock() {
    Mixer m;
    mixBlock(m);
    mixBlock(m);  // position 1024
    std::vector<float> ramp(600);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1);
    m.schedule(std::vector<float>(ramp), 100, 0);
    const std::vector<float> b = mixBlock(m);
    QCOMPARE(b[0], 1.0f);
    QCOMPARE(b[511], 512.0f);
    const std::vector<float> c = mixBlock(m);
    QCOMPARE(c[87], 600.0f);
    QCOMPARE(c[88], 0.0f);
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(0));
  }

  void chokeFadesEarlierSoundsOfItsKey() {
    Mixer m;
    m.schedule(constant(5000, 1.0f), 0, 3);   // open hi-hat
    m.schedule(constant(5000, 0.5f), 0, 3);   // same start: not cut
    m.schedule(constant(5000, 0.25f), 0, 0);  // key 0: never cut
    m.schedule(constant(100, 0.0f), 100, 7);  // another key: no effect
    m.schedule(constant(10, 0.0f), 200, 3);   // the closed hi-hat cuts both from 200
    std::vector<float> out;
    for (int k = 0; k < 4; ++k) {
      const std::vector<float> b = mixBlock(m);
      out.insert(out.end(), b.begin(), b.end());
    }
    QCOMPARE(out[199], 1.75f);
    QCOMPARE(out[200], 1.75f);  // gain 1 at the fade's first frame
    const float g = 660.0f / 661.0f;
    QCOMPARE(out[201], 1.0f * g + 0.5f * g + 0.25f);
    QCOMPARE(out[200 + 660], 1.0f * (1.0f / 661.0f) + 0.5f * (1.0f / 661.0f) + 0.25f);
    QCOMPARE(out[200 + 661], 0.25f);
    // Both cut sounds are gone once the block holding their last fade frame is mixed.
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(1));
  }

  void chokeLeavesLaterAndFadingSoundsAlone() {
    Mixer m;
    m.schedule(constant(5000, 1.0f), 0, 2);
    m.silence();                              // position 0: the sound has not begun, dropped
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(0));
    m.schedule(constant(5000, 1.0f), 0, 2);
    mixBlock(m);
    m.silence();                              // fading from 512 over 2646
    m.schedule(constant(10, 0.0f), 600, 2);   // the choke starts after the fade began
    const std::vector<float> b = mixBlock(m);
    QCOMPARE(b[0], 1.0f);
    QCOMPARE(b[100], 2546.0f / 2646.0f);      // the silence fade, not the choke's
  }

  void silenceDropsWhatHasNotBegunAndFadesTheRest() {
    Mixer m;
    m.schedule(constant(44100 * 2, 0.5f), 0, 0);
    m.schedule(constant(1000, 1.0f), 44100, 0);  // a second ahead
    mixBlock(m);
    m.silence();
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(1));
    std::vector<float> out;
    for (int k = 0; k < 6; ++k) {
      const std::vector<float> b = mixBlock(m);
      out.insert(out.end(), b.begin(), b.end());
    }
    QCOMPARE(out[0], 0.5f);
    QCOMPARE(out[2645], 0.5f * (1.0f / 2646.0f));
    QCOMPARE(out[2646], 0.0f);
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(0));
  }

  void trailingSilenceIsTrimmedWithoutChangingTheMix() {
    std::vector<float> sound(44100, 0.0f);
    for (int i = 0; i < 300; ++i) sound[i] = std::sin(i * 0.1f);
    Mixer m;
    m.schedule(std::move(sound), 0, 0);
    mixBlock(m);
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(0));  // 300 samples sound: done after one block
  }

  // The mixer holds CAPACITY sounds: a sound beyond them is refused with its samples
  // left to the caller; finished sounds hold their slots until released.
  void aFullMixerRefusesAndReleasingFreesSlots() {
    Mixer m;
    for (std::size_t i = 0; i < Mixer::CAPACITY; ++i) {
      QVERIFY(m.schedule(constant(100, 0.5f), 0, 0));
    }
    std::vector<float> extra = constant(100, 1.0f);
    QVERIFY(!m.schedule(std::move(extra), 0, 0));
    QCOMPARE(extra.size(), std::size_t(100));
    mixBlock(m);  // all of them finish in the first block
    QCOMPARE(MixerAccess::activeCount(m), std::size_t(0));
    QCOMPARE(MixerAccess::heldCount(m), Mixer::CAPACITY);
    QVERIFY(!m.schedule(std::move(extra), 0, 0));
    // A receiver that takes only ten leaves the rest parked.
    std::vector<std::vector<float>> taken;
    m.release([&](Mixer::Sound&& s) {
      if (taken.size() == 10) return false;
      taken.push_back(std::move(s.data));
      return true;
    });
    QCOMPARE(taken.size(), std::size_t(10));
    QCOMPARE(taken[0].size(), std::size_t(100));
    QCOMPARE(MixerAccess::heldCount(m), Mixer::CAPACITY - 10);
    QVERIFY(m.schedule(std::move(extra), 0, 0));
    QVERIFY(extra.empty());
    QCOMPARE(mixBlock(m)[0], 1.0f);
  }

  // Random schedules, chokes and silences give the plain mixer's samples exactly.
  void matchesThePlainMixer() {
    uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    Mixer m;
    PlainMixer plain;
    for (int block = 0; block < 400; ++block) {
      const int adds = static_cast<int>(next() % 4);
      for (int k = 0; k < adds; ++k) {
        std::vector<float> data(1 + next() % 6000);
        for (float& v : data) v = (static_cast<float>(next() % 2001) - 1000.0f) / 4000.0f;
        const std::size_t tail = next() % 3000;
        data.insert(data.end(), tail, 0.0f);
        const int64_t frame = m.position() + static_cast<int64_t>(next() % 3000) - 600;
        const int32_t key = static_cast<int32_t>(next() % 3);
        m.schedule(std::vector<float>(data), frame, key);
        plain.schedule(data, frame, key);
      }
      if (next() % 50 == 0) {
        m.silence();
        plain.silence();
      }
      m.release([](Mixer::Sound&&) { return true; });
      std::vector<float> a(512), b(512);
      m.mixInto(a);
      plain.mixInto(b);
      QCOMPARE(a, b);
    }
  }
};

}  // namespace pindrake::ui::player

PINDRAKE_QT_TEST(pindrake::ui::player::MixerTest)
#include "mixer_test.moc"
