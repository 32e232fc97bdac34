// A bank read from a mapped file: its samples are views of the file's bytes, the bank
// keeps the mapping alive, and a missing, empty or damaged file fails cleanly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/soundfont/mapped_file.h"
#include "core/soundfont/sample_points.h"
#include "core/soundfont/sf2_reader.h"
#include "core/soundfont/soundfont.h"
#include "testing/band_bank.h"
#include "testing/sf2_writer.h"

namespace pindrake::core::soundfont {
namespace {

using pindrake::testing::Bytes;

// A file of its own under the system's temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("pindrake-bank-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int next_ = 0;
  std::filesystem::path path_;
};

Sf2File smallFile() {
  Sf2File f;
  f.bankName = "Mapped";
  f.smpl = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
  f.samples = {{"A", 0, 6, 1, 5, 44100, 60, 0, 0, 1}, {"B", 6, 10, 6, 10, 22050, 72, 0, 0, 1}};
  f.instruments = {{"I",
                    {{{pindrake::testing::rangeGen(43, 0, 63), {54, 1}, {53, 0}}, {}},
                     {{pindrake::testing::rangeGen(43, 64, 127), {53, 1}}, {}}}}};
  f.presets = {{"P", 0, 0, 0, 0, 0, {{{{41, 0}}, {}}}}};
  return f;
}

bool inside(const int16_t* p, std::span<const uint8_t> bytes) {
  const auto* b = reinterpret_cast<const int16_t*>(bytes.data());
  return p >= b && p < b + bytes.size() / 2;
}

TEST(MappedBank, SamplesAreReadFromTheMappingNotCopied) {
  const TempFile file(pindrake::testing::writeSf2(smallFile()));
  std::shared_ptr<const MappedFile> mapped = MappedFile::open(file.path());
  const SoundFont bank = SoundFont::parse(mapped->bytes(), mapped);
  // The same bank as one read from a copy of the bytes.
  const Bytes copy(mapped->bytes().begin(), mapped->bytes().end());
  EXPECT_EQ(bank, SoundFont::parse(copy));
  const Preset* p = bank.preset(0, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->zones.size(), 2u);
  for (const Zone& z : p->zones) EXPECT_TRUE(inside(z.sample->data.data(), mapped->bytes()));
  EXPECT_EQ(p->zones[0].sample->data, (std::vector<int16_t>{0, 100, 200, 300, 400, 500}));
  EXPECT_EQ(p->zones[1].sample->data, (std::vector<int16_t>{600, 700, 800, 900}));
}

TEST(MappedBank, TheBankKeepsTheMappingAlive) {
  const TempFile file(pindrake::testing::writeSf2(smallFile()));
  std::shared_ptr<const MappedFile> mapped = MappedFile::open(file.path());
  const std::weak_ptr<const MappedFile> watch = mapped;
  auto bank = std::make_unique<SoundFont>(SoundFont::parse(mapped->bytes(), mapped));
  mapped.reset();
  ASSERT_FALSE(watch.expired());
  std::shared_ptr<const Sample> sample = bank->preset(0, 0)->zones[1].sample;
  bank.reset();
  EXPECT_FALSE(watch.expired());  // a sample still played holds it
  EXPECT_EQ(sample->data[3], 900);
  sample.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(MappedBank, TheRealBankReadsTheSameMappedOrCopied) {
  std::shared_ptr<const MappedFile> mapped = MappedFile::open(pindrake::testing::bandBankPath());
  EXPECT_EQ(SoundFont::parse(mapped->bytes(), mapped), SoundFont::parse(pindrake::testing::bandBankBytes()));
}

// Points that do not lie on a 16-bit boundary of memory are copied, not viewed.
TEST(MappedBank, PointsOffTheirAlignmentAreCopied) {
  const Bytes bytes = pindrake::testing::writeSf2(smallFile());
  auto shifted = std::make_shared<Bytes>(bytes.size() + 1);
  std::copy(bytes.begin(), bytes.end(), shifted->begin() + 1);
  const std::span<const uint8_t> view(shifted->data() + 1, bytes.size());
  const Sf2File file = readSf2(view, shifted);
  EXPECT_EQ(file, readSf2(bytes));
  EXPECT_FALSE(inside(file.smpl.data(), view));
}

TEST(MappedBank, FilesThatCannotBeRead) {
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "pindrake-no-such-bank.sf2";
  try {
    MappedFile::open(missing);
    ADD_FAILURE() << "a missing file opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(MappedFile::open(std::filesystem::temp_directory_path()), std::runtime_error);
  // An empty file maps to no bytes, which no reader takes for a bank.
  const TempFile empty(Bytes{});
  std::shared_ptr<const MappedFile> none = MappedFile::open(empty.path());
  EXPECT_TRUE(none->bytes().empty());
  EXPECT_THROW(SoundFont::parse(none->bytes(), none), std::out_of_range);
}

// Every cut of a mapped bank fails or reads, never past the file's end (the reader
// checks each offset against the mapping's length).
TEST(MappedBank, ACutFileFailsCleanly) {
  const Bytes whole = pindrake::testing::writeSf2(smallFile());
  for (std::size_t n = 0; n < whole.size(); n += 7) {
    SCOPED_TRACE(n);
    const TempFile cut(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    std::shared_ptr<const MappedFile> mapped = MappedFile::open(cut.path());
    try {
      const SoundFont bank = SoundFont::parse(mapped->bytes(), mapped);
      for (const Preset& p : bank.presets) {
        for (const Zone& z : p.zones) EXPECT_LE(z.sample->data.size(), mapped->bytes().size() / 2);
      }
    } catch (const std::out_of_range&) {
    } catch (const std::invalid_argument&) {
    }
  }
}

TEST(SamplePointsTest, SlicesShareAndClamp) {
  const SamplePoints all = std::vector<int16_t>{1, 2, 3, 4, 5};
  EXPECT_EQ(all.slice(1, 3), (std::vector<int16_t>{2, 3}));
  EXPECT_EQ(all.slice(1, 3).data(), all.data() + 1);
  EXPECT_EQ(all.slice(4, 99), (std::vector<int16_t>{5}));
  EXPECT_TRUE(all.slice(9, 12).empty());
  EXPECT_TRUE(all.slice(3, 1).empty());
  EXPECT_EQ(all.toString(), "[1, 2, 3, 4, 5]");
  EXPECT_EQ(SamplePoints({2, 3}), all.slice(1, 3));
  EXPECT_EQ(std::hash<SamplePoints>{}(SamplePoints({2, 3})), std::hash<SamplePoints>{}(all.slice(1, 3)));
}

}  // namespace
}  // namespace pindrake::core::soundfont
