// The uninterpreted image of a SoundFont 2 bank: its name, presets and instruments
// with their zones (generator and modulator records grouped per bag), sample headers
// and 16-bit sample points, exactly as the file stores them.
//
//   Sf2File file = readSf2(bytes);
//   for (const Sf2Preset& p : file.presets) use(p.bank, p.preset, p.zones);
//
// Records are plain values with equality, a hash (std::hash) and a text form
// ("Sf2Gen(oper=43, amount=32512)"). Nothing here judges a value: generator numbers,
// amounts and offsets are kept as stored; the bank model interprets them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/soundfont/sample_points.h"

namespace pindrake::core::soundfont {

// One generator record. A range generator holds its low end in the low byte of
// `amount` and its high end in the high byte.
struct Sf2Gen {
  int32_t oper;    // generator number, 0 to 65535
  int16_t amount;  // the amount word as stored

  bool operator==(const Sf2Gen&) const = default;
  std::string toString() const;
};

// One modulator record.
struct Sf2Mod {
  int32_t srcOper;   // 0 to 65535
  int32_t destOper;  // 0 to 65535
  int16_t amount;
  int32_t amtSrcOper;  // 0 to 65535
  int32_t transOper;   // 0 to 65535

  bool operator==(const Sf2Mod&) const = default;
  std::string toString() const;
};

// One bag: its generator and modulator records in file order (the closing
// instrument or sampleID generator included).
struct Sf2Zone {
  std::vector<Sf2Gen> generators;
  std::vector<Sf2Mod> modulators;

  bool operator==(const Sf2Zone&) const = default;
  std::string toString() const;
};

// One preset; a global zone, where the file has one, is the first of `zones`.
struct Sf2Preset {
  std::string name;
  int32_t preset;  // MIDI program, 0 to 65535
  int32_t bank;    // MIDI bank, 0 to 65535
  int32_t library;
  int32_t genre;
  int32_t morphology;
  std::vector<Sf2Zone> zones;

  bool operator==(const Sf2Preset&) const = default;
  std::string toString() const;
};

// One instrument; a global zone, where the file has one, is the first of `zones`.
struct Sf2Instrument {
  std::string name;
  std::vector<Sf2Zone> zones;

  bool operator==(const Sf2Instrument&) const = default;
  std::string toString() const;
};

// One sample header, every field as stored (32-bit fields as their stored bits).
struct Sf2SampleHeader {
  std::string name;
  int32_t startOffset;  // in sample points from the start of `smpl`
  int32_t endOffset;
  int32_t startLoop;
  int32_t endLoop;
  int32_t sampleRate;       // Hz
  int32_t originalPitch;    // MIDI key, 0 to 255
  int32_t pitchCorrection;  // cents, -128 to 127
  int32_t sampleLink;       // 0 to 65535
  int32_t sampleType;       // 0 to 65535

  bool operator==(const Sf2SampleHeader&) const = default;
  std::string toString() const;
};

// The whole bank. The terminal records of the phdr, inst and shdr lists are left out.
struct Sf2File {
  std::string bankName;  // the INAM text; "Untitled" when the file holds none
  std::vector<Sf2Preset> presets;
  std::vector<Sf2Instrument> instruments;
  std::vector<Sf2SampleHeader> samples;
  SamplePoints smpl;  // the sample points of the smpl sub-chunk

  bool operator==(const Sf2File&) const = default;
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const Sf2Gen& v);
std::ostream& operator<<(std::ostream& os, const Sf2Mod& v);
std::ostream& operator<<(std::ostream& os, const Sf2Zone& v);
std::ostream& operator<<(std::ostream& os, const Sf2Preset& v);
std::ostream& operator<<(std::ostream& os, const Sf2Instrument& v);
std::ostream& operator<<(std::ostream& os, const Sf2SampleHeader& v);
std::ostream& operator<<(std::ostream& os, const Sf2File& v);

// Field-by-field hashes, combined in declaration order with 31 as multiplier.
std::size_t hashValue(const Sf2Gen& v);
std::size_t hashValue(const Sf2Mod& v);
std::size_t hashValue(const Sf2Zone& v);
std::size_t hashValue(const Sf2Preset& v);
std::size_t hashValue(const Sf2Instrument& v);
std::size_t hashValue(const Sf2SampleHeader& v);
std::size_t hashValue(const Sf2File& v);

}  // namespace pindrake::core::soundfont

template <>
struct std::hash<pindrake::core::soundfont::Sf2Gen> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2Gen& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::soundfont::Sf2Mod> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2Mod& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::soundfont::Sf2Zone> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2Zone& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::soundfont::Sf2Preset> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2Preset& v) const {
    return hashValue(v);
  }
};
template <>
struct std::hash<pindrake::core::soundfont::Sf2Instrument> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2Instrument& v) const {
    return hashValue(v);
  }
};
template <>
struct std::hash<pindrake::core::soundfont::Sf2SampleHeader> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2SampleHeader& v) const {
    return hashValue(v);
  }
};
template <>
struct std::hash<pindrake::core::soundfont::Sf2File> {
  std::size_t operator()(const pindrake::core::soundfont::Sf2File& v) const { return hashValue(v); }
};
