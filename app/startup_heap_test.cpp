// The heap during start-up: large blocks from the grown heap, in huge pages where the
// system offers them; settled, it gives back what it does not use.
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>

#include "app/startup_heap.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app {
namespace {

constexpr std::size_t IMAGE_SIZE = 4 << 20;  // a window-sized image

// Whether a fresh block of `size` bytes lies in the heap below its break rather than in
// a mapping of its own (which lies far above it).
bool fromTheHeap(std::size_t size) {
  void* volatile block = std::malloc(size);  // volatile: the pair is kept
  const bool below = static_cast<char*>(block) + size <= static_cast<char*>(sbrk(0));
  std::free(block);
  return below;
}

// Whether the memory at `address` may be backed by huge pages, from the process's own
// memory map.
bool hugePagesAllowedAt(const void* address) {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return false;
  const auto at = reinterpret_cast<quintptr>(address);
  bool inside = false;
  for (const QByteArray& line : smaps.readAll().split('\n')) {
    const int dash = line.indexOf('-');
    const int space = line.indexOf(' ');
    // A mapping's first line starts with its range in lower-case hex; the lines of its
    // fields start with a capital.
    if (dash > 0 && space > dash && !QChar::isUpper(static_cast<uchar>(line.at(0)))) {
      bool ok = false;
      const quintptr from = line.left(dash).toULongLong(&ok, 16);
      const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok, 16);
      inside = ok && from <= at && at < to;
    } else if (inside && line.startsWith("THPeligible:")) {
      return line.trimmed().endsWith('1');
    }
  }
  return false;
}

bool systemOffersHugePages() {
  QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
  return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

}  // namespace

class StartupHeapTest : public QObject {
  Q_OBJECT
 private slots:
  void largeBlocksComeFromTheGrownHeapWhichSettlesAfterTheStart() {
    if (!startupHeapTunable()) QSKIP("this build leaves the allocator as it is");
    // The program prepares a heap that has barely begun; the tests before this one
    // may have left a large free top, from which the blocks below would come instead.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    prepareStartupHeap();
    QVERIFY(fromTheHeap(IMAGE_SIZE));
    if (systemOffersHugePages()) {
      // Larger than any hole the heap had: taken from the part grown for the start.
      constexpr std::size_t LARGE = 12 << 20;
      void* volatile block = std::malloc(LARGE);
      const bool huge = hugePagesAllowedAt(static_cast<char*>(block) + LARGE / 2);
      std::free(block);
      QVERIFY(huge);
    }
    // Settled, the heap gives back its unused top and still serves large blocks.
    const char* grown = static_cast<char*>(sbrk(0));
    settleHeap();
    QVERIFY(static_cast<char*>(sbrk(0)) < grown);
    QVERIFY(fromTheHeap(IMAGE_SIZE));
  }
};

}  // namespace pindrake::app

PINDRAKE_QT_TEST(pindrake::app::StartupHeapTest)
#include "startup_heap_test.moc"
