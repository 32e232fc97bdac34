/*
 * Checks which bank a load gives for a good, a missing and two damaged files, and which path the
 * environment selects. The loads run inside a stderr capture, so a test sees both the bank and
 * what was said about it, and banks are compared by value with a reference loaded separately. The
 * damaged files live in a temporary directory that goes away with its test.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <fstream>
#include <string>

#include "chart-ui/player/band_soundfont.h"
#include "core/soundfont/mapped_file.h"
#include "testing/band_bank.h"
#include "testing/qt/qt_test.h"
#include "testing/qt/test_process.h"

namespace pindrake::ui::player {
namespace {

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

class BandSoundFontTest : public QObject {
  Q_OBJECT
 private slots:
  // A bank file that reads is played from its mapping, silently.
  void aGoodFileIsPlayedFromItsMapping() {
    BankPtr bank;
    const QByteArray said =
        pindrake::testing::stderrOf([&] { bank = loadBandSoundFont(pindrake::testing::bandBankPath()); });
    QVERIFY(bank);
    QVERIFY2(said.isEmpty(), said.constData());
    QVERIFY(*bank == core::soundfont::SoundFont::parse(pindrake::testing::bandBankBytes()));
  }

  // A missing or damaged file: the compiled-in bank plays, and one line names the file.
  void aMissingOrDamagedFileGivesTheBuiltInBank() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string missing = dir.filePath(QStringLiteral("missing.sf2")).toStdString();
    const std::string garbage = dir.filePath(QStringLiteral("garbage.sf2")).toStdString();
    // The bytes spell ZZZZ where a SoundFont begins with the RIFF tag, so this file can be read
    // but is no SoundFont.
    write(garbage, std::vector<uint8_t>(5000, 0x5a));
    const std::vector<uint8_t>& band = pindrake::testing::bandBankBytes();
    const std::string cut = dir.filePath(QStringLiteral("cut.sf2")).toStdString();
    write(cut, std::vector<uint8_t>(band.begin(), band.end() - 1000));  // ends inside pdta
    const BankPtr builtIn = loadCompiledInBank();
    QVERIFY(builtIn);
    // An empty reference would let the comparison below pass for a fallback that holds nothing.
    QVERIFY(!builtIn->presets.empty());
    for (const std::string& path : {missing, garbage, cut}) {
      BankPtr bank;
      const QByteArray said = pindrake::testing::stderrOf([&] { bank = loadBandSoundFont(path); });
      QVERIFY2(bank && *bank == *builtIn, path.c_str());
      QVERIFY2(said.contains(path.c_str()), said.constData());
      // One newline means one line; a second message would make the count 2.
      QCOMPARE(said.count('\n'), 1);
    }
  }

  // The program's bank is the installed file unless the environment names another.
  void theEnvironmentNamesTheFile() {
    // A null value means the variable was unset, so the end restores it only if it was set, even
    // to an empty text.
    const QByteArray old = qgetenv("PINDRAKE_BAND_BANK");
    qputenv("PINDRAKE_BAND_BANK", "/elsewhere/bank.sf2");
    QCOMPARE(bandBankFile(), std::string("/elsewhere/bank.sf2"));
    qunsetenv("PINDRAKE_BAND_BANK");
    QCOMPARE(bandBankFile(), std::string(PINDRAKE_BAND_BANK_FILE));
    if (!old.isNull()) qputenv("PINDRAKE_BAND_BANK", old);
  }
};

}  // namespace pindrake::ui::player

PINDRAKE_QT_TEST(pindrake::ui::player::BandSoundFontTest)
#include "band_soundfont_test.moc"
