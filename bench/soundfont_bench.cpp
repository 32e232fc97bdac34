// Reading the band bank (TimGM6mb, about 6 MB): the raw reader alone, and the whole
// parse into playable presets that the player runs once at the first play.
#include <benchmark/benchmark.h>

#include "core/soundfont/sf2_reader.h"
#include "core/soundfont/soundfont.h"
#include "testing/band_bank.h"

namespace {

using namespace pindrake::core::soundfont;
using pindrake::testing::bandBankBytes;

void BM_ReadSf2BandBank(benchmark::State& state) {
  const auto& bytes = bandBankBytes();
  for (auto _ : state) {
    Sf2File file = readSf2(bytes);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadSf2BandBank)->Unit(benchmark::kMillisecond);

void BM_ParseBandBank(benchmark::State& state) {
  const auto& bytes = bandBankBytes();
  for (auto _ : state) {
    SoundFont bank = SoundFont::parse(bytes);
    benchmark::DoNotOptimize(bank);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseBandBank)->Unit(benchmark::kMillisecond);

}  // namespace
