// The fonts the program ships with, compiled into its resources: Inter, the text face
// of the kit and of the chart (regular, medium, semibold and bold), Liberation Sans
// Narrow Bold for chord symbols and Noto Music for music symbols. They are registered
// with Qt's font database at start-up, after the QGuiApplication exists (on a thread of
// their own in the program, while its window is made).
//
//   const BundledFonts& fonts = registerBundledFonts();
//   QFont chord(fonts.chords);
#pragma once

#include <QtCore/QString>

#include <vector>

namespace pindrake::ui::resources {

// The family names Qt reports for the bundled files.
struct BundledFonts {
  QString text;    // Inter
  QString chords;  // Liberation Sans Narrow (its bold face)
  QString music;   // Noto Music
  bool operator==(const BundledFonts&) const = default;
};

struct BundledFontFile {
  QString path;    // resource path, such as ":/pindrake/fonts/Inter-Regular.otf"
  QString family;  // the family the file must report
};

// The bundled files in registration order, with the family each one must report.
const std::vector<BundledFontFile>& bundledFontFiles();

// Registers every bundled file with QFontDatabase on the first call and returns the
// families Qt reported; later calls return the same value. Throws std::runtime_error
// naming the file when a file cannot be loaded or reports another family, and the next
// call tries again. Any thread, once the QGuiApplication exists: a call made while
// another registers waits for it.
const BundledFonts& registerBundledFonts();

}  // namespace pindrake::ui::resources
