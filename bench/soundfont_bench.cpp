// Reading the band bank (TimGM6mb, about 6 MB, or the bank $PINDRAKE_BAND_SF2 names):
// the raw reader alone and the whole parse into playable presets, both over the bytes in
// memory, and the parse of the mapped file as the player loads the full bank, its
// samples left in the file's pages.
#include <benchmark/benchmark.h>

#include "core/soundfont/mapped_file.h"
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

void BM_ParseMappedBandBank(benchmark::State& state) {
  for (auto _ : state) {
    const auto file = MappedFile::open(pindrake::testing::bandBankPath());
    SoundFont bank = SoundFont::parse(file->bytes(), file);
    benchmark::DoNotOptimize(bank);
  }
}
BENCHMARK(BM_ParseMappedBandBank)->Unit(benchmark::kMillisecond);

}  // namespace
