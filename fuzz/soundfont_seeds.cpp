// Writes the SoundFont harness's seeds: small well-formed banks (hand-made ones and
// slices of the band bank with a few presets each and a short sample pool), the same
// banks cut short or with a broken byte, and files that are not banks at all.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "core/soundfont/sf2_reader.h"
#include "testing/band_bank.h"
#include "testing/sf2_writer.h"

using namespace pindrake::core::soundfont;
using namespace pindrake::testing;

namespace {

// Builds banks in memory, turns them into bytes and saves each as a numbered file. A bank is
// either assembled by hand or cut from the band bank by bandSlice, which keeps only what the
// chosen presets reach and renumbers the references. main passes every such bank through
// writeWithDamage, then adds a few raw RIFF fragments. One counter, shared by all writes, names
// the files, so their order decides which seed gets which number.
Sf2File handMade() {
  Sf2File f;
  f.bankName = "Seed";
  f.smpl = {0, 9000, 18000, 9000, 0, -9000, -18000, -9000, 0, 100};
  // "Odd" ends (4) before it starts (9), loops to 20 in a pool of ten points and has a rate of 0.
  f.samples = {{"Sine", 0, 8, 2, 6, 44100, 60, -3, 0, 1}, {"Odd", 9, 4, 0, 20, 0, 255, 127, 0, 1}};
  f.instruments = {
      {"Inst",
       {{{{48, 30}, {54, 1}}, {}},
        {{rangeGen(43, 0, 64), {0, -5}, {4, 1}, {58, 62}, {53, 0}}, {{2, 48, 960, 0, 0}}},
        {{rangeGen(43, 65, 127), {54, 3}, {57, 1}, {53, 1}}, {}}}},
      {"Empty", {}}};
  // The first zone of "Piano" names no instrument (generator 41), which makes it the global zone;
  // the other two use instruments 0 and 1, the latter without zones.
  f.presets = {{"Piano",
                0,
                0,
                0,
                0,
                0,
                {{{{51, 1}, rangeGen(44, 1, 127)}, {}}, {{{41, 0}}, {}}, {{{41, 1}}, {}}}},
               {"Kit", 0, 128, 0, 0, 0, {{{rangeGen(43, 35, 81), {41, 0}}, {}}}}};
  return f;
}

// The presets at `indices` of the band bank with the instruments and sample headers
// they use, renumbered, over a pool of `pool` sample points.
Sf2File bandSlice(const Sf2File& band, const std::vector<std::size_t>& indices, int16_t pool) {
  Sf2File out;
  out.bankName = band.bankName;
  // A negative pool becomes 0 here, as the cast would turn it into a huge length.
  out.smpl = band.smpl.slice(0, static_cast<std::size_t>(std::max<int16_t>(pool, 0)));
  std::map<int32_t, int32_t> instMap, sampleMap;
  auto renumber = [](std::vector<Sf2Zone>& zones, int32_t oper, std::map<int32_t, int32_t>& map) {
    for (Sf2Zone& z : zones) {
      for (Sf2Gen& g : z.generators) {
        if (g.oper != oper) continue;
        // Amounts are signed but indices are not: -1 stands for 65535.
        const int32_t old = static_cast<uint16_t>(g.amount);
        // The size is taken before the insertion, so new numbers run from 0 in order of first use:
        // 7, 3, 7 become 0, 1, 0.
        const auto [it, added] = map.emplace(old, static_cast<int32_t>(map.size()));
        g.amount = static_cast<int16_t>(it->second);
      }
    }
  };
  for (std::size_t i : indices) {
    if (i >= band.presets.size()) continue;
    Sf2Preset p = band.presets[i];
    renumber(p.zones, 41, instMap);
    out.presets.push_back(p);
  }
  // Sized by the map, so a reference past the band's instruments still gets a slot, left default.
  out.instruments.resize(instMap.size());
  for (const auto& [old, now] : instMap) {
    if (static_cast<std::size_t>(old) >= band.instruments.size()) continue;
    Sf2Instrument inst = band.instruments[static_cast<std::size_t>(old)];
    renumber(inst.zones, 53, sampleMap);
    out.instruments[static_cast<std::size_t>(now)] = inst;
  }
  // sampleMap is complete only once the loop above has renumbered every kept instrument.
  out.samples.resize(sampleMap.size());
  for (const auto& [old, now] : sampleMap) {
    if (static_cast<std::size_t>(old) < band.samples.size()) {
      out.samples[static_cast<std::size_t>(now)] = band.samples[static_cast<std::size_t>(old)];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: soundfont_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  int count = 0;
  auto write = [&](const Bytes& bytes) {
    std::ofstream(dir / ("seed-" + std::to_string(count++)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  auto writeWithDamage = [&](const Bytes& bank) {
    write(bank);
    write(Bytes(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(bank.size() / 2)));
    write(Bytes(bank.begin(), bank.end() - 3));
    Bytes flipped = bank;
    // XOR with 0xFF changes the byte whatever its value; in 1000 bytes it is number 750.
    flipped[flipped.size() * 3 / 4] ^= 0xFF;
    write(flipped);
  };

  writeWithDamage(writeSf2(handMade()));
  writeWithDamage(writeSf2({"Untitled", {}, {}, {}, {}}));

  const Sf2File band = readSf2(bandBankBytes());
  const std::vector<std::vector<std::size_t>> slices = {{0}, {1, 2}, {3}, {120, 121}, {128}};
  for (const auto& s : slices) {
    const Bytes bank = writeSf2(bandSlice(band, s, 512));
    // A slice above 16 KiB is dropped with its damaged copies, and takes no numbers.
    if (bank.size() <= 16384) writeWithDamage(bank);
  }

  write(riff("WAVE", {chunk("fmt ", {1, 0, 1, 0})}));
  write(Bytes{'R', 'I', 'F', 'F'});
  // The right form type, but odd-sized chunks, a zero inside the name and no preset data.
  write(riff("sfbk", {chunk("junk", {1, 2, 3}), listChunk("INFO", {chunk("INAM", {'A', 0, 'B'})}),
                      listChunk("sdta", {chunk("smpl", {1, 2, 3})})}));
  std::cout << "wrote " << count << " seeds\n";
  return 0;
}
