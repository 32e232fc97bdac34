#include "chart-ui/resources/bundled_fonts.h"

#include <QtCore/QResource>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>

#include <stdexcept>

namespace pindrake::ui::resources {
namespace {

const QString kText = QStringLiteral("Inter");
const QString kChords = QStringLiteral("Liberation Sans Narrow");
const QString kMusic = QStringLiteral("Noto Music");

// The font's bytes where the resource keeps them. The fonts are stored uncompressed,
// so the font database and FreeType read them in place: registering a font from its
// resource path would copy the file at registration and again for each face made.
QByteArray resourceBytes(const QString& path) {
  const QResource resource(path);
  if (!resource.isValid()) return {};
  if (resource.compressionAlgorithm() != QResource::NoCompression) return resource.uncompressedData();
  return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size()));
}

// Loads one file and checks the family Qt reports for it.
void addFont(const BundledFontFile& file) {
  const QByteArray bytes = resourceBytes(file.path);
  const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    throw std::runtime_error("cannot load the bundled font " + file.path.toStdString());
  }
  if (!families.contains(file.family)) {
    throw std::runtime_error("the bundled font " + file.path.toStdString() + " reports " +
                             families.join(", ").toStdString() + " instead of " +
                             file.family.toStdString());
  }
}

}  // namespace

const std::vector<BundledFontFile>& bundledFontFiles() {
  static const std::vector<BundledFontFile> files{
      {":/pindrake/fonts/Inter-Regular.otf", kText},
      {":/pindrake/fonts/Inter-Medium.otf", kText},
      {":/pindrake/fonts/Inter-SemiBold.otf", kText},
      {":/pindrake/fonts/Inter-Bold.otf", kText},
      {":/pindrake/fonts/LiberationSansNarrow-Bold.ttf", kChords},
      {":/pindrake/fonts/NotoMusic-Regular.ttf", kMusic},
  };
  return files;
}

const BundledFonts& registerBundledFonts() {
  static const BundledFonts fonts = [] {
    // The system's fonts are read first: a face registered after a system face of the
    // same family, style and foundry takes its place, so the bundled files win over
    // system copies of other versions.
    QFontDatabase::families();
    for (const BundledFontFile& file : bundledFontFiles()) addFont(file);
    return BundledFonts{kText, kChords, kMusic};
  }();
  return fonts;
}

}  // namespace pindrake::ui::resources
