/*
 * Checks that registering the bundled fonts makes Qt draw with exactly those font files, not just
 * with families of the same name. A reference face is built straight from the resource bytes,
 * bypassing the font database, and its raw tables are compared with those of the face Qt picks by
 * family and weight. The same comparison then runs in a child process whose fontconfig offers an
 * altered Inter, since registration happens once per process and cannot be repeated under another
 * configuration.
 */
#include "chart-ui/resources/bundled_fonts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QRawFont>
#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::ui::resources {
namespace {

QByteArray readResource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Unreadable bytes give an invalid face, which the caller must test before comparing.
QRawFont bundledFace(const QString& path) {
  return QRawFont(readResource(path), 16);
}

// The font file with another version number in its header table, as a system copy of
// another release would carry.
QByteArray withOtherRevision(QByteArray font) {
  // The table directory starts at byte 12 with 16 bytes per entry: tag, checksum, offset, length,
  // all big-endian. For i = 2 the entry is at 44 and its table offset at 52.
  const auto* data = reinterpret_cast<const uchar*>(font.constData());
  const int tables = qFromBigEndian<quint16>(data + 4);
  for (int i = 0; i < tables; ++i) {
    const uchar* entry = data + 12 + 16 * i;
    if (QByteArray(reinterpret_cast<const char*>(entry), 4) == "head") {
      const quint32 offset = qFromBigEndian<quint32>(entry + 8);
      qToBigEndian<quint32>(0x00630000, font.data() + offset + 4);  // fontRevision 99.0
    }
  }
  return font;
}

}  // namespace

class BundledFontsTest : public QObject {
  Q_OBJECT
 private slots:
  void reportsTheFamilies() {
    const BundledFonts expected{"Inter", "Liberation Sans Narrow", "Noto Music"};
    QCOMPARE(registerBundledFonts(), expected);
    // Equal addresses show that later calls return the same stored object.
    QCOMPARE(&registerBundledFonts(), &registerBundledFonts());
  }

  // Qt must draw with the bundled files even where the system has its own copies of
  // these families, which may be other versions: the face Qt picks for each family and
  // weight carries the bundled file's own header and name tables.
  void drawsWithTheBundledFaces_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    // The child process's output is searched for this row's name, so renaming it means changing
    // that search too.
    QTest::newRow("Inter regular") << ":/pindrake/fonts/Inter-Regular.otf" << "Inter" << 400;
    QTest::newRow("Inter medium") << ":/pindrake/fonts/Inter-Medium.otf" << "Inter" << 500;
    QTest::newRow("Inter semibold") << ":/pindrake/fonts/Inter-SemiBold.otf" << "Inter" << 600;
    QTest::newRow("Inter bold") << ":/pindrake/fonts/Inter-Bold.otf" << "Inter" << 700;
    QTest::newRow("chords") << ":/pindrake/fonts/LiberationSansNarrow-Bold.ttf"
                            << "Liberation Sans Narrow" << 700;
    QTest::newRow("music") << ":/pindrake/fonts/NotoMusic-Regular.ttf" << "Noto Music" << 400;
  }
  void drawsWithTheBundledFaces() {
    QFETCH(QString, path);
    QFETCH(QString, family);
    QFETCH(int, weight);
    registerBundledFonts();
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    // Qt substitutes another family silently when the one asked for is missing; QFontInfo reports
    // what was really matched.
    QCOMPARE(QFontInfo(font).family(), family);
    const QRawFont used = QRawFont::fromFont(font);
    const QRawFont bundled = bundledFace(path);
    QVERIFY(bundled.isValid());
    QCOMPARE(used.familyName(), bundled.familyName());
    QCOMPARE(used.styleName(), bundled.styleName());
    // Two missing tables would compare equal, so the reference must have one.
    QVERIFY(!bundled.fontTable("head").isEmpty());
    // Family and style names match between releases of a font; the revision stored here tells them
    // apart.
    QCOMPARE(used.fontTable("head"), bundled.fontTable("head"));
    QCOMPARE(used.fontTable("name"), bundled.fontTable("name"));
  }

  // The same check in a child process whose fontconfig sees, in place of the system's
  // own Inter, a copy of another version.
  void bundledFacesWinOverOtherSystemVersions() {
    // Keeps a process started with the variable set from starting a child of its own.
    if (qEnvironmentVariableIsSet("PINDRAKE_SHADOWING_FONT")) QSKIP("the child runs the check");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath("fonts")));
    QFile shadow(dir.filePath("fonts/Inter-Regular.otf"));
    QVERIFY(shadow.open(QIODevice::WriteOnly));
    shadow.write(withOtherRevision(readResource(":/pindrake/fonts/Inter-Regular.otf")));
    shadow.close();
    QFile config(dir.filePath("fonts.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The altered copy's own name matches the reject pattern too; it stays visible because
    // fontconfig lets acceptfont override rejectfont. The cache goes in the temporary directory as
    // well.
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                "<dir>%1</dir>\n<cachedir>%2</cachedir>\n"
                                "<selectfont>\n"
                                "<rejectfont><glob>*/Inter-*</glob></rejectfont>\n"
                                "<acceptfont><glob>%1/*</glob></acceptfont>\n"
                                "</selectfont>\n</fontconfig>\n")
                     .arg(dir.filePath("fonts"), dir.filePath("cache"))
                     .toUtf8());
    config.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", dir.filePath("fonts.conf"));
    env.insert("PINDRAKE_SHADOWING_FONT", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"drawsWithTheBundledFaces"});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitCode() == 0, output.constData());
    // A zero exit code would also come from a run that skipped the row, so its PASS line is
    // required.
    QVERIFY2(output.contains("PASS   : pindrake::ui::resources::BundledFontsTest::"
                             "drawsWithTheBundledFaces(Inter regular)"),
             output.constData());
  }

  void musicFaceHoldsTheMusicSymbols() {
    const QRawFont music = QRawFont::fromFont(QFont(registerBundledFonts().music));
    // The first three symbols lie above U+FFFF and do not fit in one QChar, hence the check by
    // 32-bit code point.
    for (char32_t symbol : {U'\U0001D11E', U'\U0001D12A', U'\U0001D12B', U'\u266F', U'\u266D'}) {
      QVERIFY2(music.supportsCharacter(uint(symbol)), qPrintable(QString::number(uint(symbol), 16)));
    }
  }
};

}  // namespace pindrake::ui::resources

PINDRAKE_QT_TEST(pindrake::ui::resources::BundledFontsTest)

#include "bundled_fonts_test.moc"
