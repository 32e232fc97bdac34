/*
 * Gives the bank records their text form and hash, field by field. The stream operators print what
 * toString returns, and the std::hash specialisations in the header call hashValue. Equality is
 * defaulted and takes in a new field by itself, but the field lists here are written by hand: a
 * field left out of toString makes records that differ only there print alike, and one left out of
 * hashValue makes them collide.
 */
#include "core/soundfont/sf2_file.h"

#include "core/chart/record_text.h"

namespace pindrake::core::soundfont {

// The amount prints as one signed number even when it packs a range: 64 to 127 is 64 + 127 * 256 =
// 32576, and a high end of 128 or more makes it negative.
std::string Sf2Gen::toString() const {
  return RecordText("Sf2Gen").field("oper", oper).field("amount", amount).str();
}

std::string Sf2Mod::toString() const {
  return RecordText("Sf2Mod")
      .field("srcOper", srcOper)
      .field("destOper", destOper)
      .field("amount", amount)
      .field("amtSrcOper", amtSrcOper)
      .field("transOper", transOper)
      .str();
}

std::string Sf2Zone::toString() const {
  return RecordText("Sf2Zone")
      .field("generators", generators)
      .field("modulators", modulators)
      .str();
}

std::string Sf2Preset::toString() const {
  return RecordText("Sf2Preset")
      .field("name", name)
      .field("preset", preset)
      .field("bank", bank)
      .field("library", library)
      .field("genre", genre)
      .field("morphology", morphology)
      .field("zones", zones)
      .str();
}

std::string Sf2Instrument::toString() const {
  return RecordText("Sf2Instrument").field("name", name).field("zones", zones).str();
}

// Offsets, loop points and rate are signed 32-bit fields, so stored bits from 0x80000000 up print
// as negative numbers.
std::string Sf2SampleHeader::toString() const {
  return RecordText("Sf2SampleHeader")
      .field("name", name)
      .field("startOffset", startOffset)
      .field("endOffset", endOffset)
      .field("startLoop", startLoop)
      .field("endLoop", endLoop)
      .field("sampleRate", sampleRate)
      .field("originalPitch", originalPitch)
      .field("pitchCorrection", pitchCorrection)
      .field("sampleLink", sampleLink)
      .field("sampleType", sampleType)
      .str();
}

std::string Sf2File::toString() const {
  return RecordText("Sf2File")
      .field("bankName", bankName)
      .field("presets", presets)
      .field("instruments", instruments)
      .field("samples", samples)
      .field("smpl", smpl)
      .str();
}

// The text is built in full before it reaches the stream, so a width set on the stream pads the
// whole record, not its first piece.
std::ostream& operator<<(std::ostream& os, const Sf2Gen& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Sf2Mod& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Sf2Zone& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Sf2Preset& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Sf2Instrument& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Sf2SampleHeader& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Sf2File& v) { return os << v.toString(); }

std::size_t hashValue(const Sf2Gen& v) { return HashBuilder().add(v.oper).add(v.amount).get(); }

std::size_t hashValue(const Sf2Mod& v) {
  return HashBuilder()
      .add(v.srcOper)
      .add(v.destOper)
      .add(v.amount)
      .add(v.amtSrcOper)
      .add(v.transOper)
      .get();
}

std::size_t hashValue(const Sf2Zone& v) {
  return HashBuilder().add(v.generators).add(v.modulators).get();
}

std::size_t hashValue(const Sf2Preset& v) {
  return HashBuilder()
      .add(v.name)
      .add(v.preset)
      .add(v.bank)
      .add(v.library)
      .add(v.genre)
      .add(v.morphology)
      .add(v.zones)
      .get();
}

std::size_t hashValue(const Sf2Instrument& v) {
  return HashBuilder().add(v.name).add(v.zones).get();
}

std::size_t hashValue(const Sf2SampleHeader& v) {
  return HashBuilder()
      .add(v.name)
      .add(v.startOffset)
      .add(v.endOffset)
      .add(v.startLoop)
      .add(v.endLoop)
      .add(v.sampleRate)
      .add(v.originalPitch)
      .add(v.pitchCorrection)
      .add(v.sampleLink)
      .add(v.sampleType)
      .get();
}

// The points count by value, so a bank viewed in a mapping hashes like its copy, at the cost of
// reading every point. A bank without a name hashes like one named "Untitled", since the reader
// stores that text for it.
std::size_t hashValue(const Sf2File& v) {
  return HashBuilder()
      .add(v.bankName)
      .add(v.presets)
      .add(v.instruments)
      .add(v.samples)
      .add(v.smpl)
      .get();
}

}  // namespace pindrake::core::soundfont
