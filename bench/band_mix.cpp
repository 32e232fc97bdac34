// Measures the band's mix with the full bank against the small one: for each style row
// that the corpus plays (the first chart of each), one chorus arranged at the chart's
// tempo and rendered part by part with each bank, as the synth does. Prints each part's
// RMS over the take and its balance (the part's level less the whole mix's) with each
// bank, the change of balance, and the take's peak as heard at full volume (the soft
// clip of the mix, master volume 1), the share of the bass part's energy below 250 Hz
// over its first 24 s, and the loudest peak over every corpus style.
//
//   build/bench/band_mix [full-bank.sf2]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/sound/note_source.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/style_table.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicing_profile.h"
#include "core/soundfont/mapped_file.h"
#include "core/soundfont/soundfont.h"
#include "testing/band_bank.h"
#include "testing/corpus.h"
#include "testing/energy_below.h"

namespace {

using namespace pindrake::core;
using namespace pindrake::core::play;

constexpr double RATE = 44100;
constexpr int PARTS = 4;

// One mono buffer for each part, indexed by the note's part number: 0 piano, 1 bass, 2 drums, 3
// guitar, the order of the printed names. Main also takes part 1 as the bass.
struct Mix {
  std::vector<std::vector<float>> parts = std::vector<std::vector<float>>(PARTS);
  // Sums the squares in double, since a take has hundreds of thousands of samples and a float sum
  // would lose the quiet ones. An empty buffer counts as silence, which avoids dividing by zero.
  double rms(const std::vector<float>& x) const {
    double s = 0;
    for (float v : x) s += static_cast<double>(v) * v;
    return x.empty() ? 0 : std::sqrt(s / static_cast<double>(x.size()));
  }
};

// Renders a take offline: each note is synthesised whole and added into its part's buffer at its
// start time. All four buffers have the same length, so main can add them sample by sample.
Mix render(const Take& take, const std::shared_ptr<const soundfont::SoundFont>& bank) {
  sound::NoteSource source;
  source.setSoundFont(bank);
  source.setStyle(take.style);
  source.resolveKit();
  const double spp = 60.0 / take.tempo;
  // Three seconds beyond the last beat leave room for notes to ring out. At tempo 120 a beat lasts
  // 0.5 s, so 32 beats give 16 + 3 = 19 s, or 837,900 frames.
  const auto frames = static_cast<std::size_t>((take.totalBeats * spp + 3) * RATE);
  Mix m;
  for (auto& p : m.parts) p.assign(frames, 0.0f);
  for (const Note& n : take.notes) {
    const std::vector<float> s =
        source.soundingNote(n.part, n.pitch, n.velocity, n.durationBeats * spp, RATE, 1.0f);
    std::vector<float>& out = m.parts[static_cast<std::size_t>(n.part)];
    // Rounds to the nearest frame: beat 1.5 at tempo 120 is 0.75 s, frame 33,075.
    const auto at = static_cast<std::size_t>(std::floor(n.startBeat * spp * RATE + 0.5));
    // Overlapping notes add up, and a tail running past the end of the buffer is cut off.
    for (std::size_t i = 0; i < s.size() && at + i < out.size(); ++i) out[at + i] += s[i];
  }
  return m;
}

// Amplitude to decibels: 1 gives 0 and 0.5 gives about -6. Silence gives -999, as the logarithm of
// zero would be minus infinity.
double db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

}  // namespace

int main(int argc, char** argv) {
  const std::string fullPath = argc > 1 ? argv[1] : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  const auto file = soundfont::MappedFile::open(fullPath);
  const auto full = std::make_shared<const soundfont::SoundFont>(soundfont::SoundFont::parse(file->bytes(), file));
  const auto small = std::make_shared<const soundfont::SoundFont>(
      soundfont::SoundFont::parse(pindrake::testing::bandBankBytes()));
  StyleArranger arranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
  std::map<std::string, IRealChart> firstOfRow;
  static std::vector<std::vector<IRealChart>> keep;
  for (const pindrake::testing::CorpusFile& f : pindrake::testing::corpusFiles()) {
    // A corpus file that does not parse is left out and the rest still count. The parse throws
    // before anything is appended, so keep.back() below is this file's charts.
    try {
      keep.push_back(IReal::parse(f.text));
    } catch (const std::exception&) {
      continue;
    }
    for (const IRealChart& c : keep.back()) {
      const std::string row = resolveStyle(c.meta.playbackStyle(), c.meta.timeSignature).def.id;
      // The first chart met in corpus order stands for its row; later ones are ignored.
      if (!firstOfRow.count(row)) firstOfRow.emplace(row, c);
    }
  }
  const char* names[PARTS] = {"piano", "bass", "drums", "guitar"};
  std::printf("%-20s %-6s %8s %8s %8s %8s | balance change dB: %6s %6s %6s %6s | peak full/small\n",
              "style row", "bank", names[0], names[1], names[2], names[3], names[0], names[1], names[2],
              names[3]);
  double worstPeak = 0, worstShift = 0;
  std::string worstPeakRow, worstShiftRow;
  for (const auto& [row, chart] : firstOfRow) {
    const int32_t tempo = chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120;
    const ArrangeSetup setup{chart.meta.title, chart.meta.playbackStyle(), std::clamp(tempo, 30, 400),
                             chart.meta.timeSignature, Transposition::IDENTITY, 0,
                             chart.meta.key + (chart.meta.minor ? "-" : "")};
    const PlaybackTimeline t = expandForm(chart.cells, 1, TimeSignature::DEFAULT).withBarLength(chart.meta.barLength());
    if (toPulses(t).events.empty()) continue;
    const Take take = arranger.arrange(t, setup);
    // Index 0 is the full bank and 1 the small one, following the order of the list in the loop
    // below.
    double level[2][PARTS], mixLevel[2], peak[2], bassLow[2];
    int b = 0;
    for (const auto& bank : {full, small}) {
      const Mix m = render(take, bank);
      std::vector<float> sum(m.parts[0].size(), 0.0f);
      for (const auto& p : m.parts) {
        for (std::size_t i = 0; i < p.size(); ++i) sum[i] += p[i];
      }
      for (int p = 0; p < PARTS; ++p) level[b][p] = m.rms(m.parts[static_cast<std::size_t>(p)]);
      mixLevel[b] = m.rms(sum);
      // At most 2^20 samples, about 23.8 s at 44,100 Hz; a shorter take is used whole.
      std::vector<float> bass(m.parts[1].begin(),
                              m.parts[1].begin() + std::min<std::ptrdiff_t>(1 << 20, static_cast<std::ptrdiff_t>(m.parts[1].size())));
      bassLow[b] = pindrake::testing::energyBelow(bass, 250.0, RATE);
      peak[b] = 0;
      for (float v : sum) peak[b] = std::max(peak[b], std::fabs(std::tanh(static_cast<double>(v))));
      ++b;
    }
    for (int k = 0; k < 2; ++k) {
      std::printf("%-20s %-6s", k == 0 ? row.c_str() : "", k == 0 ? "full" : "small");
      for (int p = 0; p < PARTS; ++p) std::printf(" %8.1f", db(level[k][p]));
      if (k == 0) {
        std::printf(" |                  ");
        for (int p = 0; p < PARTS; ++p) {
          // A part silent with either bank has no balance to compare, and its -999 would otherwise
          // swamp the largest change.
          if (level[0][p] <= 0 || level[1][p] <= 0) {
            std::printf(" %6s", "-");
            continue;
          }
          // For example, a part at -20 dB in a mix at -14 has balance -6; with the small bank, -23
          // in -15 gives -8. The change is then +2 dB.
          const double shift = (db(level[0][p]) - db(mixLevel[0])) - (db(level[1][p]) - db(mixLevel[1]));
          std::printf(" %6.1f", shift);
          // Compared by size but kept with its sign, so -3 replaces +2.
          if (std::fabs(shift) > std::fabs(worstShift)) {
            worstShift = shift;
            worstShiftRow = row + " " + names[p];
          }
        }
        std::printf(" | %6.1f %6.1f dBFS | bass below 250 Hz %5.1f %% / %5.1f %%", db(peak[0]),
                    db(peak[1]), 100 * bassLow[0], 100 * bassLow[1]);
      }
      std::printf("\n");
    }
    if (peak[0] > worstPeak) {
      worstPeak = peak[0];
      worstPeakRow = row;
    }
  }
  std::printf("largest balance change %.1f dB (%s); loudest peak with the full bank %.2f dBFS (%s)\n",
              worstShift, worstShiftRow.c_str(), db(worstPeak), worstPeakRow.c_str());
  return 0;
}
